#!/usr/bin/env bash
# Moves the game's sources (Classes/) and its tests (tests/game/) into rooms
# that show the game's architecture, and rewrites every include of a moved
# header to its room-qualified path:
#   game headers   relative to Classes/   #include "stage/GameBLL.h"
#   test support   relative to tests/     #include "game/hud/HudTestSupport.h"
# A file this script does not place stops it before anything moves: the
# list below must name every file of both folders. Running it again on a
# split tree changes nothing.
# usage: split-game-folders.sh [REPO_ROOT]   (a git work tree; needs python3)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
command -v python3 >/dev/null || { echo "split-game-folders: python3 is needed" >&2; exit 1; }
git rev-parse --is-inside-work-tree >/dev/null

# room: files (Classes/ first, then tests/game/). The room "." is the
# folder itself: the application and its start-up wiring.
rooms=$(cat <<'EOF'
classes .: AppDelegate.cpp AppDelegate.h GameScenes.cpp GameScenes.h LaunchOptions.cpp LaunchOptions.h
classes data: DataFile.cpp DataFile.h DataFileLayout.h DataModels.h DataRecordCodec.h DataRegionFile.cpp
  DataRegionFile.h DialogBLL.cpp DialogBLL.h DialogModelBLL.h EntityClassNames.h EntityModelBLL.cpp
  EntityModelBLL.h GameSingleton.h HeroModelBLL.h LevelBLL.cpp LevelBLL.h LevelModelBLL.h ModelLoader.h
  PlayerBLL.cpp PlayerBLL.h PlayerModelBLL.h SkillModelBLL.h SoundBLL.cpp SoundBLL.h SpriteBLL.cpp
  SpriteBLL.h SpriteModelBLL.h
classes stage: EntityLand.cpp EntityLand.h EntityWorldFrame.cpp EntityWorldFrame.h GameBLL.cpp GameBLL.h
  GameLayer/GameLayer.cpp GameLayer/GameLayer.h GameStates.cpp GameStates.h LevelConfigInfo.cpp
  LevelConfigInfo.h LevelSelectInfo.cpp LevelSelectInfo.h StateMachine.h
classes hero: AIBaseObject.h ActionBaseObject.h EntityDogSprite.cpp EntityDogSprite.h EntityMagicSprite.cpp
  EntityMagicSprite.h EntitySprite.cpp EntitySprite.h EntityTimeSprite.cpp EntityTimeSprite.h HeroAIData.cpp
  HeroAIData.h HeroActionState.h HeroBase.cpp HeroBase.h HeroBehaviourConditions.cpp HeroBehaviourConditions.h
  HeroBehaviourLeaves.cpp HeroBehaviourLeaves.h HeroBehaviourTree.cpp HeroBehaviourTree.h HeroBuff.h
  HeroBuffManager.cpp HeroBuffManager.h HeroCarryBuff.h HeroSlowingBuff.cpp HeroSlowingBuff.h
  MouseJointBaseObject.cpp MouseJointBaseObject.h PetBase.cpp PetBase.h SkillBase.h SkillQuick.cpp
  SkillQuick.h YellowCard.cpp YellowCard.h
classes entities: BulletBase.cpp BulletBase.h DynamicRainDrop.cpp DynamicRainDrop.h EnemySupport.cpp
  EnemySupport.h EntityArrow.cpp EntityArrow.h EntityBase.cpp EntityBase.h EntityBlock.cpp EntityBlock.h
  EntityBody.cpp EntityBody.h EntityBook.cpp EntityBook.h EntityBox.cpp EntityBox.h EntityColorCtrl.cpp
  EntityColorCtrl.h EntityColorCtrlBrick.cpp EntityColorCtrlBrick.h EntityColorPiece.cpp EntityColorPiece.h
  EntityDoor.cpp EntityDoor.h EntityDynamicCannon.cpp EntityDynamicCannon.h EntityDynamicCloud.cpp
  EntityDynamicCloud.h EntityDynamicPeaShooter.cpp EntityDynamicPeaShooter.h EntityDynamicRabbit.cpp
  EntityDynamicRabbit.h EntityDynamicSlime.cpp EntityDynamicSlime.h EntityDynamicTrack.cpp
  EntityDynamicTrack.h EntityExit.cpp EntityExit.h EntityFactory.cpp EntityFactory.h EntityFadeOut.cpp
  EntityFadeOut.h EntityFireFlower.cpp EntityFireFlower.h EntityGoldCoin.cpp EntityGoldCoin.h
  EntityIceLand.cpp EntityIceLand.h EntityKey.cpp EntityKey.h EntityLadder.cpp EntityLadder.h EntityPick.h
  EntityPickupBase.cpp EntityPickupBase.h EntityPlatform.cpp EntityPlatform.h EntityRainyCloud.cpp
  EntityRainyCloud.h EntityRig.cpp EntityRig.h EntityShooterBase.cpp EntityShooterBase.h
  EntitySpiderNet.cpp EntitySpiderNet.h EntityStar.cpp EntityStar.h EntityStoneHammer.cpp
  EntityStoneHammer.h EntityTileBase.cpp EntityTileBase.h EntityUnrealBrick.cpp EntityUnrealBrick.h
  GameEnum.cpp GameEnum.h PowerSensor.cpp PowerSensor.h StageObjectSupport.cpp StageObjectSupport.h
  StaticBoxBody.cpp StaticBoxBody.h TextureObjGrass.cpp TextureObjGrass.h TimelineDisplay.cpp
  TimelineDisplay.h
classes hud: GameUILayer.cpp GameUILayer.h HudLayer.cpp HudLayer.h IUIControl.cpp IUIControl.h Joypad.cpp
  Joypad.h PauseLayer.cpp PauseLayer.h PopDialogLayer.cpp PopDialogLayer.h PopRebornLayer.cpp
  PopRebornLayer.h PopResultLayer.cpp PopResultLayer.h ScoreLines.cpp ScoreLines.h
classes screens: AttributeBar.h EventLayer.h FairyCarousel.cpp FairyCarousel.h HalfUnits.h HelloScene.cpp
  HelloScene.h HistoryLayer.cpp HistoryLayer.h LayoutPoints.cpp LayoutPoints.h LogoScene.cpp LogoScene.h
  MenuBoardLayer.cpp MenuBoardLayer.h MenuScene.cpp MenuScene.h NoticeLayer.h PopBase.cpp PopBase.h
  PopConfirmLayer.cpp PopConfirmLayer.h PopMusicLayer.cpp PopMusicLayer.h SceneHolding.h ScreenLayer.h
  ScreenWidgets.h SelectSpriteScene.cpp SelectSpriteScene.h SetupScene.cpp SetupScene.h StageScene.cpp
  StageScene.h StoreLayer.cpp StoreLayer.h TaskLayer.h TopBarLayer.cpp TopBarLayer.h
classes editor: EditorBodyInfoLayer.cpp EditorBodyInfoLayer.h EditorSelectScene.cpp EditorSelectScene.h
  GameLayer/EditorScene.cpp GameLayer/EditorScene.h
tests .: AppDelegateTest.cpp EndToEndTest.cpp GameDriver.h GameScenesEnvironment.cpp GameTestSupport.h
  InjectedClockAndRandom.h LaunchOptionsTest.cpp WorldBoxes.h
tests lib: BevTreeTest.cpp Box2dCompatTest.cpp SmallActionsTest.cpp ZQActionTimeLineTest.cpp ZQBox2dTest.cpp
  ZQSystemBuildersTest.cpp
  ZQSystemTest.cpp
tests data: AnimationPackTestSupport.h DataFileSeedingTest.cpp DataFileTest.cpp PackTestSupport.h
  PlayerAndLevelTest.cpp ResourcePackAnimationsHeroTest.cpp ResourcePackAnimationsSkeletonTest.cpp
  ResourcePackAnimationsTimelineTest.cpp ResourcePackDataTest.cpp ResourcePackFilesTest.cpp
  ResourcePackLevelsTest.cpp ResourcePackMarksTest.cpp ResourcePackMenuLayoutsTest.cpp ResourcePackPlayLayoutsTest.cpp
  ResourcePackToolTest.cpp SoundBLLTest.cpp SpriteAndDialogTest.cpp
tests stage: EntityLandTest.cpp GameBLLTest.cpp GameLayerTest.cpp LevelConfigInfoTest.cpp MainLevelsPlayTest.cpp
  StageTestSupport.h
tests hero: ControlWordAndBuffsTest.cpp FairyStageTest.cpp FairyTest.cpp FairyTestSupport.h HeroBaseTest.cpp
  HeroBehaviourTreeTest.cpp HeroStageTest.cpp HeroStageTestSupport.h HeroTestSupport.h YellowCardTest.cpp
tests entities: BookTest.cpp BulletTest.cpp ColorSwitchTest.cpp DoorAndKeyTest.cpp EnemyShowcaseTest.cpp
  EntityBaseTest.cpp HammerAndTrackTest.cpp HazardsTest.cpp MovingPlatformTest.cpp PushableBoxTest.cpp
  PuzzleObjectsTest.cpp PuzzleTestSupport.h RainCloudAndNetTest.cpp ShooterAndCloudKeysTest.cpp
  ShooterTest.cpp ShowcaseObjectsTest.cpp ShowcaseShootersPictureTest.cpp SlimeAndRabbitTest.cpp
  StageObjectKeysTest.cpp TerrainAndPickupTest.cpp TestEntity.h UnrealBrickTest.cpp WindTest.cpp
tests hud: GameUILayerTest.cpp HudPictureTest.cpp HudStageTest.cpp HudTestSupport.h JoypadTest.cpp
  PopDialogLayerTest.cpp PopRebornLayerTest.cpp PopResultLayerTest.cpp RecordingGameUILayer.h
tests screens: ConfirmAndSoundPopupTest.cpp FairyCarouselTest.cpp HistoryLayerTest.cpp PopBaseTest.cpp
  ScreenFlowTest.cpp ScreenTestSupport.h SelectSpriteSceneTest.cpp SetupSceneTest.cpp StageMapTest.cpp
  StoreLayerTest.cpp TopBarTest.cpp TownMenuTest.cpp TownPagesPictureTest.cpp
tests editor: EditorBodyInfoLayerTest.cpp EditorSceneTest.cpp EditorSelectSceneTest.cpp
EOF
)

ROOMS="$rooms" python3 - <<'PY'
import os, re, subprocess, sys

FOLDERS = {"classes": "Classes", "tests": "tests/game"}
# Include prefixes: a game header is included relative to Classes/, a test
# support header relative to tests/.
PREFIX = {"classes": "", "tests": "game/"}

def fail(message, items=()):
    print("split-game-folders: " + message, file=sys.stderr)
    for item in items:
        print("  " + item, file=sys.stderr)
    sys.exit(1)

# (kind, old path in the folder) -> room; joined continuation lines first.
placement = {}
text = re.sub(r"\n[ \t]+", " ", os.environ["ROOMS"])
for line in text.splitlines():
    head, _, names = line.partition(":")
    kind, room = head.split()
    for name in names.split():
        key = (kind, name)
        if key in placement:
            fail("placed twice: " + "/".join(key))
        placement[key] = room

def target(kind, name, room):
    base = os.path.basename(name)
    return os.path.normpath(os.path.join(FOLDERS[kind], room, base))

def listed(folder):
    out = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "--", folder],
                         check=True, capture_output=True, text=True).stdout
    return sorted(p for p in out.splitlines() if os.path.exists(p))

# Every file of both folders is either still where the list finds it or
# already in its room; anything else stops the split.
moves, unknown = [], []
for kind, folder in FOLDERS.items():
    placed = {target(k, n, r): (k, n) for (k, n), r in placement.items() if k == kind}
    for path in listed(folder):
        name = os.path.relpath(path, folder)
        if (kind, name) in placement:
            dest = target(kind, name, placement[(kind, name)])
            if dest != path:
                moves.append((path, dest))
        elif path not in placed:
            unknown.append(path)
if unknown:
    fail("files without a room; add them to the list in scripts/split-game-folders.sh:", unknown)
dests = {}
for source, dest in moves:
    if dest in dests or (os.path.exists(dest) and dest != source):
        fail("two files for one place: " + dest)
    dests[dest] = source

# Header name -> include path, for game headers and test support headers.
include_of = {}
for (kind, name), room in sorted(placement.items()):
    if not name.endswith(".h"):
        continue
    base = os.path.basename(name)
    if base in include_of:
        fail("two headers named " + base)
    rel = os.path.normpath(os.path.join(room, base))
    include_of[base] = PREFIX[kind] + rel
rooms = {r for r in placement.values() if r != "."}
placed_headers = {target(k, n, r) for (k, n), r in placement.items() if n.endswith(".h")}

for source, dest in moves:
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    subprocess.run(["git", "mv", source, dest], check=True)
# The folder of the former sub-room is empty now.
for kind, folder in FOLDERS.items():
    for dirpath, dirnames, filenames in os.walk(folder, topdown=False):
        if not os.listdir(dirpath):
            os.rmdir(dirpath)

# Engine folders sort after the game's own includes, as the sources have them.
engine = {d for d in os.listdir("kite") if os.path.isdir(os.path.join("kite", d))}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

def rewritten(path, included):
    parts = included.split("/")
    base = parts[-1]
    if base not in include_of:
        return None
    want = include_of[base]
    if included == want:
        return None
    # A file of another folder beside the includer with that name wins over
    # the game's.
    beside = os.path.normpath(os.path.join(os.path.dirname(path), base))
    if len(parts) == 1 and os.path.exists(beside) and beside not in placed_headers:
        return None
    # Only the bare name, the old sub-room and a room path are the game's.
    if len(parts) == 1 or parts[0] == "GameLayer" or parts[0] in rooms or parts[0] == "game":
        return want
    return None

def sort_key(line):
    included = INCLUDE.match(line).group(1)
    return (included.split("/")[0] in engine, included)

def rewrite(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    changed = set()
    for i, line in enumerate(lines):
        m = INCLUDE.match(line)
        if not m:
            continue
        want = rewritten(path, m.group(1))
        if want:
            lines[i] = line[:m.start(1)] + want + line[m.end(1):]
            changed.add(i)
    if not changed:
        return False
    # Re-sort each run of quoted includes that changed, keeping a source
    # file's own header first.
    stem = os.path.splitext(os.path.basename(path))[0]
    first_include = next(i for i, l in enumerate(lines) if INCLUDE.match(l))
    i = 0
    while i < len(lines):
        if not INCLUDE.match(lines[i]):
            i += 1
            continue
        j = i
        while j < len(lines) and INCLUDE.match(lines[j]):
            j += 1
        if changed & set(range(i, j)):
            start = i
            own = os.path.splitext(os.path.basename(INCLUDE.match(lines[i]).group(1)))[0]
            if path.endswith(".cpp") and i == first_include and own == stem:
                start = i + 1
            lines[start:j] = sorted(lines[start:j], key=sort_key)
        i = j
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    return True

touched = 0
for top in ("Classes", "tests", "bench", "app", "tools"):
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith((".h", ".hpp", ".cpp", ".inl")):
                touched += rewrite(os.path.join(dirpath, name))

# The layout table names the rooms.
readme = "README.md"
with open(readme, encoding="utf-8") as f:
    table = f.read()
old_row = "| `Classes`, `ZQLib` | the game and its small library |\n"
new_rows = (
    "| `Classes` | the game: its application and start-up wiring; the rooms below |\n"
    "| `Classes/data` | the data file, its layout, models, tables and their loaders (the BLLs) |\n"
    "| `Classes/stage` | the game controller, its states, the play layer, level files, ground and frame |\n"
    "| `Classes/hero` | the hero, its behaviour tree and buffs, the fairies and their skills |\n"
    "| `Classes/entities` | every stage object and the pieces they share |\n"
    "| `Classes/hud` | the stage HUD, joypad, pause, result, revive and dialogue popups |\n"
    "| `Classes/screens` | logo, title, town, top bar, stage map, set-up, fairy selection, shop, boards, popups |\n"
    "| `Classes/editor` | the level editor and its level chooser |\n"
    "| `ZQLib` | the game's small library: scene router, physics wrapper, behaviour trees, small actions |\n")
if old_row in table:
    with open(readme, "w", encoding="utf-8") as f:
        f.write(table.replace(old_row, new_rows))
elif "| `Classes/data` |" not in table:
    fail("README.md: the layout row of `Classes` was not found; add the rooms by hand")

print("split-game-folders: %d files moved, %d files with includes rewritten" % (len(moves), touched))
PY

# Game includes inside the rooms must still resolve: the include rules check.
bash scripts/check-platform-includes.sh .
