#pragma once
// A child level's entities as stored in its level file: a property list
// whose "EntityList" holds one property map per entity, in creation and
// drawing order. Loading creates and configures the entities (no layer, no
// body); saving writes them to the writable copy, which takes precedence
// over the shipped resource from then on. The resource is never written.
// A file larger than kMaxLevelFileSize or listing more than
// kMaxLevelEntities entries is refused whole, with a log line. A writable
// copy that was not read whole is never saved over: the save first moves it
// aside to a numbered ".bad" name, so the player's bytes survive.
#include <cstddef>
#include <cstdint>
#include <string>

#include "entities/EntityBase.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "platform/SAXParser.h"

class LevelConfigInfo : public kite::Ref, public kite::SAXDelegator {
 public:
  // Loading an entity builds its node tree and pictures: some 32 KB and
  // half a millisecond each. The shipped levels list up to 29 and the
  // editor places them one by one; 2,048 is seventy times that and still
  // loads in about a second and 64 MB.
  static constexpr size_t kMaxLevelEntities = 2048;
  // An entity as the editor writes it takes under 1 KB (881 bytes at most
  // in the shipped levels), so the most entities fit twice over. Checked
  // before parsing, whose cost grows with the size whatever the file lists.
  static constexpr int64_t kMaxLevelFileSize = int64_t{4} << 20;

  // What loading found in the file it read.
  enum class FileState {
    kMissing,          // neither the writable copy nor the resource exists
    kLoaded,           // every entry became an entity
    kUnreadable,       // no "EntityList" array could be read from it
    kTooLarge,         // past kMaxLevelFileSize
    kTooManyEntities,  // past kMaxLevelEntities
    kPartlyRead,       // some entries named no class the factory knows
  };

  // `path` is a level record's LevelFile, such as "levels/level05.plist".
  static LevelConfigInfo* create(const std::string& path);

  // Splits the path at its last "/" (no "/": both parts are the whole path)
  // and loads the entities.
  virtual bool init(const std::string& path);
  // The writable copy when it exists, else the resource; a missing,
  // unreadable or too large file gives no entities. Always true.
  virtual bool loadEntities();
  // Replaces the entities with the shipped resource's, for a writable copy
  // that cannot serve: the editor then starts from the level the copy
  // stands in for, and the stage plays it. The copy's entities leave the
  // controller's colour lists too. The copy's state stays as loading found
  // it and the file stays where it is, so the next save still keeps it
  // aside. What the resource gave (kMissing when it is not there).
  FileState readShippedLevel();
  // <writable>/2.03/<directory>/<fileName>; creates the directory.
  std::string getWritableFilePath();
  // Writes every entity's properties to the writable copy and logs what the
  // file then holds. A writable copy that was not read whole is first kept
  // aside (getKeptCopy); when it cannot be, nothing is written. True when
  // the writable copy now holds the entities.
  bool save();

  FileState getFileState() const { return fileState; }
  // Whether the file loaded (or refused) was the writable copy.
  bool isWritableCopyRead() const { return writableCopyRead; }
  // Whether a writable copy was there but gave no entity: unreadable, too
  // large or listing too many.
  bool isWritableCopyUnread() const;
  // Whether the entities hold the hero; a level without it cannot be
  // played.
  bool hasHero() const;
  // Where the last save moved the unread writable copy; empty when it moved
  // nothing.
  const std::string& getKeptCopy() const { return keptCopy; }
  // Why the last save failed, as an errno value: what the folder shows, else
  // what the failing call left; 0 after a save that went through or when
  // nothing tells.
  int getSaveError() const { return saveError; }

  // The XML element face: an element other than "Level" and "image" names an
  // entity class, its attributes are the properties. Nothing feeds it.
  void startElement(void* ctx, const char* name, const char** atts) override;
  void endElement(void* ctx, const char* name) override;
  void textHandler(void* ctx, const char* s, size_t len) override;

  kite::Vector<EntityBase*>& getEntities() { return entities; }
  const std::string& getDirectory() const { return directory; }
  const std::string& getFileName() const { return fileName; }

 private:
  // Configures a new entity of the class from the map and appends it;
  // unknown classes are skipped. Null when skipped.
  EntityBase* addEntity(const std::string& className, kite::ValueMap& config);
  // Loads the entities of the file at `path`; what it found.
  FileState readEntities(const std::string& path);

  kite::Vector<EntityBase*> entities;
  std::string directory;
  std::string fileName;
  FileState fileState = FileState::kMissing;
  bool writableCopyRead = false;
  std::string keptCopy;
  int saveError = 0;
};
