// The console's commands, called on a socket pair as a server loop would
// call them: the test holds the client end and reads the replies.
#include "base/Console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Configuration.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "base/Log.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "renderer/Camera.h"
#include "base/Scheduler.h"
#include "base/Touch.h"
#include "base/ktUtils.h"
#include "platform/FileUtils.h"
#include "platform/GLViewTestSupport.h"
#include "platform/TempDir.h"

namespace console_test {

using kite::Console;
using kite::Director;
using kite::GLView;

// A windowless view that lets go of itself when the director ends it.
using glview_test_support::HeadlessView;

// One touch as a listener of the director's dispatcher heard it.
struct HeardTouch {
  GLView::TouchPhase phase;
  float x;
  float y;
};

// Each test gets the director singleton's console and a connected pair of UNIX stream sockets. The
// console's handlers write to server as if it were a client's connection, and the test reads their
// replies from client.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director = Director::getInstance();
    console = director->getConsole();
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    server = fds[0];
    client = fds[1];
    // The client end is non-blocking so reply() can drain whatever has arrived and return as soon
    // as recv finds nothing more, instead of blocking on a command that sends no reply.
    fcntl(client, F_SETFL, fcntl(client, F_GETFL) | O_NONBLOCK);
  }

  // The check skips the teardown when a test has already ended the director. Otherwise end()
  // followed by one mainLoop() lets the director finish ending itself and release the view.
  void TearDown() override {
    if (server >= 0) close(server);
    if (client >= 0) close(client);
    if (Director::getInstanceIfExists() != nullptr) {
      director->end();
      director->mainLoop();
    }
  }

  // Calls a command's handler with the server end, then returns everything
  // it sent so far.
  std::string run(const std::string& name, const std::string& args = "") {
    // The handler runs synchronously on the test thread. Work it hands to the main thread shows up
    // only after runMainThread(), so a reply may be empty here and arrive later.
    console->getCommands().at(name).callback(server, args);
    return reply();
  }

  std::string reply() {
    std::string text;
    char buffer[4096];
    ssize_t received;
    while ((received = recv(client, buffer, sizeof(buffer), 0)) > 0) text.append(buffer, received);
    return text;
  }

  // What the server loop's clients would type after the command line.
  void clientSends(const std::string& bytes) {
    // The bytes wait in the server end's receive buffer before the command runs, so a handler such
    // as upload reads them from server as a typed line.
    ASSERT_EQ(send(client, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  }

  // Runs the work handed to the main thread.
  void runMainThread() { director->getScheduler()->update(0.0f); }

  void attachView() {
    auto* view = new HeadlessView();
    view->setFrameSize(1280, 720);
    // A 1280 x 720 frame over an equal design size gives a scale of 1, so the points the tests
    // send arrive unchanged at the listener.
    view->setDesignResolutionSize(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    // The view is handed to the director first. This release then drops the reference from new,
    // leaving the view to the director.
    view->release();
  }

  // Attaches a view and a listener that claims every touch; returns what it hears.
  std::vector<HeardTouch>* listenToTouches() {
    attachView();
    auto* listener = kite::EventListenerTouchOneByOne::create();
    // Captures this so every phase lands in the fixture's heard vector. The three handlers copy
    // this lambda by value.
    const auto record = [this](GLView::TouchPhase phase, kite::Touch* touch) {
      heard.push_back({phase, touch->getLocationInView().x, touch->getLocationInView().y});
    };
    listener->onTouchBegan = [record](kite::Touch* touch, kite::Event*) {
      record(GLView::TouchPhase::BEGAN, touch);
      // Returning true claims the touch, which is what lets this one-by-one listener also receive
      // the touch's moves and its end.
      return true;
    };
    listener->onTouchMoved = [record](kite::Touch* touch, kite::Event*) { record(GLView::TouchPhase::MOVED, touch); };
    listener->onTouchEnded = [record](kite::Touch* touch, kite::Event*) { record(GLView::TouchPhase::ENDED, touch); };
    // The listener has a fixed priority and no node, so it hears touches even though these tests
    // run no scene.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    return &heard;
  }

  std::vector<HeardTouch> heard;

  Director* director = nullptr;
  Console* console = nullptr;
  int server = -1;
  int client = -1;
};

// split cuts at every single space. Two spaces give an empty word between them, a leading space
// gives a leading empty word, a trailing space adds nothing, and empty text gives no words.
TEST(ConsoleWordsTest, SplitKeepsEmptyWordsBetweenBlanks) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(Console::split(""), Words{});
  EXPECT_EQ(Console::split("tap 10 20"), (Words{"tap", "10", "20"}));
  EXPECT_EQ(Console::split("tap  10 20"), (Words{"tap", "", "10", "20"}));
  EXPECT_EQ(Console::split("tap 10 "), (Words{"tap", "10"}));
  EXPECT_EQ(Console::split(" tap"), (Words{"", "tap"}));
}

// isFloat accepts only text that parses completely as a float. Surrounding spaces or trailing
// letters fail, and "1e39" fails because it exceeds float's range of about 3.4e38.
TEST(ConsoleWordsTest, IsFloatNeedsTheWholeText) {
  const struct {
    const char* text;
    bool isFloat;
  } cases[] = {
      {"10", true},  {"-2.5", true}, {"1e3", true},   {".5", true},   {"", false},   {"x", false},
      {" 10", false}, {"10 ", false}, {"1.5x", false}, {"1e39", false}, {"-", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Console::isFloat(c.text), c.isFloat) << '"' << c.text << '"';
}

TEST_F(ConsoleTest, HelpListsTheCommandsInNameOrderWithAlignedTexts) {
  const std::string text = run("help");
  // The header is 21 visible characters ("\n", "Available commands:", "\n") plus the zero byte the
  // command sends, hence the explicit length of 22.
  const std::string header("\nAvailable commands:\n", 22);  // with its zero byte
  ASSERT_EQ(text.substr(0, 22), header);

  std::vector<std::string> names;
  // Each following line has the form "\t<name>\t...<text>\n". The name is taken from after the
  // leading tab up to the next tab.
  for (size_t at = 22; at < text.size();) {
    const size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(at + 1, end - at - 1);  // after the leading tab
    names.push_back(line.substr(0, line.find('\t')));
    at = end + 1;
  }
  // The comparison is exact, so it pins both the set of 15 commands and their alphabetical order.
  EXPECT_EQ(names, (std::vector<std::string>{"allocator", "config", "debugmsg", "director", "exit", "fileutils",
                                             "fps", "help", "projection", "resolution", "scenegraph", "texture",
                                             "touch", "upload", "version"}));
  // The tab count after a name shrinks as the name grows: three after "fps", two after "allocator"
  // and "scenegraph". The fps text keeps its space before the newline.
  EXPECT_NE(text.find("\tallocator\t\tDisplay allocator diagnostics for all allocators\n"), std::string::npos);
  EXPECT_NE(text.find("\tfps\t\t\tTurn on / off the FPS. Args: [on | off] \n"), std::string::npos);
  EXPECT_NE(text.find("\tscenegraph\t\tPrint the scene graph\n"), std::string::npos);
}

TEST_F(ConsoleTest, RepliesAtOnce) {
  // Unlike the projection message, this reply has no trailing newline.
  const std::string unsupportedFlush = "Unsupported argument: 'x'. Supported arguments: 'flush' or nothing";
  const struct {
    const char* command;
    const char* args;
    std::string reply;
  } cases[] = {
      {"allocator", "",
       "allocator diagnostics not available. KT_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 in ktConfig"},
      {"debugmsg", "", "Debug message is: off\n"},
      {"debugmsg", "maybe", "Debug message is: off\n"},
      {"fps", "", "FPS is: off\n"},
      {"projection", "", "Current projection: 3d\n"},
      {"projection", "4d", "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n"},
      {"fileutils", "x", unsupportedFlush},
      {"texture", "x", unsupportedFlush},
      {"version", "", std::string(kite::engineVersion()) + "\n"},
      {"director", "bogus", ""},
      {"touch", "", ""},
      {"touch", "poke 1 2", ""},
      {"touch", "tap 10", "touch: invalid arguments.\n"},
      {"touch", "tap 10 x", "touch: invalid arguments.\n"},
      {"touch", "tap  10 20", "touch: invalid arguments.\n"},
      {"touch", "swipe 1 2 3", "touch: invalid arguments.\n"},
      {"touch", "swipe 0 0 1e30 0", "touch: invalid arguments.\n"},  // would replay 1e30 moves
  };
  // Each reply must be complete by the time the handler returns. Among them, "tap  10 20" fails
  // because its double space makes an empty word, and a swipe to 1e30 is a valid float but is
  // still refused.
  for (const auto& c : cases) EXPECT_EQ(run(c.command, c.args), c.reply) << c.command << " " << c.args;
  // Nothing of the above waits for the main thread.
  runMainThread();
  // Running the main thread afterwards yields nothing, which confirms none of these commands
  // queued any work that replies.
  EXPECT_EQ(reply(), "");
}

TEST_F(ConsoleTest, HelpTextsOfDirectorAndTouchHaveTheirExactLengths) {
  for (const char* args : {"help", "-h"}) {
    const std::string directorHelp = run("director", args);
    // The fixed sizes, 329 bytes for director and 132 for touch, pin each whole help text.
    // rfind(prefix, 0) == 0 checks only that the text starts with the prefix.
    EXPECT_EQ(directorHelp.size(), 329u);
    EXPECT_EQ(directorHelp.rfind("available director directives:\n\tpause, ", 0), 0u);
    const std::string touchHelp = run("touch", args);
    EXPECT_EQ(touchHelp.size(), 132u);
    EXPECT_EQ(touchHelp.rfind("available touch directives:\n\ttap x y: ", 0), 0u);
  }
}

// Only lines logged between "debugmsg on" and "debugmsg off" are queued, each formatted and given
// a trailing newline. "before" and "after" are not kept.
TEST_F(ConsoleTest, LogLinesAreQueuedOnlyWhileForwardingIsOn) {
  kite::log("before");
  run("debugmsg", "on");
  EXPECT_EQ(run("debugmsg"), "Debug message is: on\n");
  kite::log("first %d", 1);
  kite::log("second");
  run("debugmsg", "off");
  kite::log("after");
  EXPECT_EQ(console->getDebugStrings(), (std::vector<std::string>{"first 1\n", "second\n"}));
}

TEST_F(ConsoleTest, MainThreadCommandsWaitForTheSchedulerUpdate) {
  run("fps", "on");
  run("projection", "2d");
  run("director", "pause");
  run("config");
  // All four commands only queued work: nothing is replied or changed until the scheduler runs.
  EXPECT_EQ(reply(), "");
  EXPECT_FALSE(director->isDisplayStats());
  EXPECT_EQ(director->getProjection(), Director::Projection::_3D);
  EXPECT_FALSE(director->isPaused());

  runMainThread();
  // config's reply is the configuration info followed by the "> " prompt, both sent from the main
  // thread.
  EXPECT_EQ(reply(), kite::Configuration::getInstance()->getInfo() + "> ");
  EXPECT_TRUE(director->isDisplayStats());
  EXPECT_EQ(run("fps"), "FPS is: on\n");
  EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
  EXPECT_EQ(run("projection"), "Current projection: 2d\n");
  EXPECT_TRUE(director->isPaused());

  // resume, start and "fileutils flush" take effect inside the handler, unlike pause, stop and the
  // reports.
  run("director", "resume");  // at once
  EXPECT_FALSE(director->isPaused());

  // The stopped state is read through DisplayLinkDirector, the type this cast expects the
  // singleton to be.
  auto* displayLink = static_cast<kite::DisplayLinkDirector*>(director);
  run("director", "stop");
  EXPECT_FALSE(displayLink->isAnimationStopped());
  runMainThread();
  EXPECT_TRUE(displayLink->isAnimationStopped());
  run("director", "start");  // at once
  EXPECT_FALSE(displayLink->isAnimationStopped());
  run("fps", "off");
  runMainThread();
  EXPECT_FALSE(director->isDisplayStats());
}

TEST_F(ConsoleTest, SceneGraphCountsAndIndentsTheRunningTree) {
  run("scenegraph");
  runMainThread();
  // Each report produced on the main thread ends with the "> " prompt.
  EXPECT_EQ(reply(), "\nTotal Nodes: 0\n> ") << "no running scene";

  kite::Scene* scene = kite::Scene::create();
  kite::Node* parent = kite::Node::create();
  kite::Node* child = kite::Node::create();
  kite::Node* sibling = kite::Node::create();
  parent->setTag(1);
  child->setTag(2);
  sibling->setTag(3);
  parent->addChild(child);
  scene->addChild(parent);
  scene->addChild(sibling);
  director->runWithScene(scene);
  // setNextScene makes the scene running at once, so no frame has to be drawn before the report.
  director->setNextScene();
  ASSERT_EQ(director->getRunningScene(), scene);

  run("scenegraph");
  runMainThread();
  // The scene's default camera is its first child.
  EXPECT_EQ(reply(), "\n " + scene->getDescription() + "\n- " + scene->getDefaultCamera()->getDescription() +
                         "\n- " + parent->getDescription() + "\n-- " + child->getDescription() + "\n- " +
                         sibling->getDescription() + "\nTotal Nodes: 5\n> ");
}

TEST_F(ConsoleTest, TextureCommandsRunOnTheMainThread) {
  run("texture");
  EXPECT_EQ(reply(), "");
  runMainThread();
  // With an empty cache the report shows 0 textures and 0 KB, and it arrives only after the
  // scheduler runs.
  EXPECT_EQ(reply(), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n> ");
  run("texture", "flush");
  runMainThread();
  EXPECT_EQ(reply(), "");
}

TEST_F(ConsoleTest, FileUtilsReportListsPathsAndTheCacheWhichFlushEmpties) {
  kite::testing_support::TempDir dir;
  dir.write("found.txt", "x");
  kite::FileUtils* files = kite::FileUtils::getInstance();
  ASSERT_NE(files, nullptr);
  files->setWritablePath(dir.path());
  files->setSearchPaths({dir.path()});
  // This lookup both proves the search path works and puts found.txt into the full-path cache that
  // the report prints.
  ASSERT_EQ(files->fullPathForFilename("found.txt"), dir / "found.txt");

  run("fileutils");
  EXPECT_EQ(reply(), "");
  runMainThread();
  std::string expected = "\nSearch Paths:\n";
  for (const std::string& path : files->getSearchPaths()) expected += path + "\n";
  expected += "\nResolution Order:\n";
  for (const std::string& order : files->getSearchResolutionsOrder()) expected += order + "\n";
  // The report lists, in order, the search paths, the resolution order, the writable path and the
  // cache entries, each section after a blank line.
  expected += "\nWriteble Path:\n" + dir.path() + "\n\nFull Path Cache:\nfound.txt -> " + (dir / "found.txt") +
              "\n> ";
  EXPECT_EQ(reply(), expected);

  run("fileutils", "flush");  // at once
  EXPECT_TRUE(files->getFullPathCache().empty());
}

TEST_F(ConsoleTest, ResolutionReportsAndChangesTheDesignSize) {
  attachView();
  // The report is sent at once, with no prompt. A SHOW_ALL view is printed as policy 2.
  EXPECT_EQ(run("resolution"),
            "Window Size:\n\t1280 x 720 (points)\n\t1280 x 720 (pixels)\n\t1280 x 720 (design resolution)\n"
            "Resolution Policy: 2\nVisible Rect:\n\torigin: 0 x 0\n\tsize: 1280 x 720\n");

  // The arguments are width, height and policy. Policy 0 gives EXACT_FIT.
  run("resolution", "640 480 0");
  EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize().width, 1280) << "waits for the main thread";
  runMainThread();
  GLView* view = director->getOpenGLView();
  EXPECT_EQ(view->getDesignResolutionSize().width, 640);
  EXPECT_EQ(view->getDesignResolutionSize().height, 480);
  EXPECT_EQ(view->getResolutionPolicy(), kite::ResolutionPolicy::EXACT_FIT);

  run("resolution", "800 x");  // the height fails to read: 0, which the view ignores
  runMainThread();
  EXPECT_EQ(view->getDesignResolutionSize().width, 640);
}

TEST_F(ConsoleTest, TapReachesAListenerAsBeginAndEnd) {
  std::vector<HeardTouch>* touches = listenToTouches();
  // Nothing is dispatched until the main thread runs. The tap then gives exactly one BEGAN and one
  // ENDED at the same point.
  run("touch", "tap 10 20");
  EXPECT_TRUE(touches->empty());
  runMainThread();
  ASSERT_EQ(touches->size(), 2u);
  EXPECT_EQ((*touches)[0].phase, GLView::TouchPhase::BEGAN);
  EXPECT_EQ((*touches)[1].phase, GLView::TouchPhase::ENDED);
  for (const HeardTouch& touch : *touches) {
    EXPECT_FLOAT_EQ(touch.x, 10);
    EXPECT_FLOAT_EQ(touch.y, 20);
  }
}

// Whichever of x and y changes more steps by one unit per move, leaving out both ends: 0 to 10
// gives moves 1 to 9, and 9 to 5 gives 8, 7, 6. The other coordinate's values are pinned as the
// command produces them. Equal ends give no moves at all.
TEST_F(ConsoleTest, SwipesStepAlongTheLongerSide) {
  std::vector<HeardTouch>* touches = listenToTouches();
  const struct {
    const char* args;
    std::vector<std::pair<float, float>> moves;
  } cases[] = {
      {"swipe 0 0 10 0", {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
      {"swipe 0 0 4 2", {{1, 0.5f}, {2, 0.5f + 2.0f / 3}, {3, 0.5f + 2.0f / 3 + 1}}},
      {"swipe 5 9 3 5", {{4.5f, 8}, {4.5f - 2.0f / 3, 7}, {3.5f - 2.0f / 3, 6}}},  // backwards, y longer
      {"swipe 7 7 7 7", {}},
  };
  for (const auto& c : cases) {
    touches->clear();
    run("touch", c.args);
    runMainThread();
    const std::vector<std::string> words = Console::split(c.args);
    ASSERT_EQ(touches->size(), c.moves.size() + 2) << c.args;
    EXPECT_EQ(touches->front().phase, GLView::TouchPhase::BEGAN);
    // BEGAN is at the first point (words 1 and 2) and ENDED at the second (words 3 and 4), with
    // the moves between them.
    EXPECT_FLOAT_EQ(touches->front().x, std::stof(words[1]));
    EXPECT_FLOAT_EQ(touches->front().y, std::stof(words[2]));
    for (size_t i = 0; i < c.moves.size(); ++i) {
      const HeardTouch& move = (*touches)[i + 1];
      EXPECT_EQ(move.phase, GLView::TouchPhase::MOVED);
      EXPECT_FLOAT_EQ(move.x, c.moves[i].first) << c.args << " move " << i;
      EXPECT_FLOAT_EQ(move.y, c.moves[i].second) << c.args << " move " << i;
    }
    EXPECT_EQ(touches->back().phase, GLView::TouchPhase::ENDED);
    EXPECT_FLOAT_EQ(touches->back().x, std::stof(words[3]));
    EXPECT_FLOAT_EQ(touches->back().y, std::stof(words[4]));
  }
}

// Points the writable path at a fresh temporary directory for each test. contents() reads a file
// back from that directory, or gives "<missing>" when it does not exist.
class ConsoleUploadTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    kite::FileUtils::getInstance()->setWritablePath(dir.path());
  }

  std::string contents(const std::string& name) {
    FILE* file = fopen((dir / name).c_str(), "rb");
    if (file == nullptr) return "<missing>";
    std::string text;
    int c;
    while ((c = fgetc(file)) != EOF) text.push_back(static_cast<char>(c));
    fclose(file);
    return text;
  }

  kite::testing_support::TempDir dir;
};

TEST_F(ConsoleUploadTest, WritesTheDecodedBytesUpToTheNewline) {
  // The name and the base64 data come from the socket line, and the newline ends it. The command's
  // own argument is ignored, and success replies nothing.
  clientSends("a.txt aGVsbG8=\n");
  EXPECT_EQ(run("upload", "ignored"), "");
  EXPECT_EQ(contents("a.txt"), "hello");

  // End of stream ends it too; the partial group is dropped.
  clientSends("b.bin aGVs");
  // The data may arrive in pieces. After "aGVs" gives "hel", the two characters "bG" do not make a
  // full group and produce no byte.
  clientSends("bG");
  shutdown(client, SHUT_WR);
  run("upload");
  EXPECT_EQ(contents("b.bin"), "hel");
}

TEST_F(ConsoleUploadTest, RejectsNamesThatCouldLeaveTheWritableDirectory) {
  // The visible text is 27 characters, plus the zero byte the command sends.
  const std::string invalid("upload: invalid file name!\n", 28);  // with its zero byte
  for (const char* name : {"../x", "/etc/x", "a\\b", "a:b", "a*b", "..", ".", ""}) {
    clientSends(std::string(name) + " aGVsbG8=\n");
    EXPECT_EQ(run("upload"), invalid) << name;
    reply();
    // Drop what the rejected upload left unread.
    char rest[64];
    // MSG_DONTWAIT is needed because server is blocking. The drain leaves the next iteration's
    // line to be read from its start.
    while (recv(server, rest, sizeof(rest), MSG_DONTWAIT) > 0) {
    }
  }
  // No rejected name, not even "../x" or "/etc/x", left a file named x in the writable directory.
  EXPECT_EQ(contents("x"), "<missing>");
}

TEST_F(ConsoleUploadTest, NameLandsInsideAWritablePathWithoutTrailingSlash) {
  std::string withoutSlash = dir.path();
  withoutSlash.pop_back();
  // A fresh console reads the writable path on its first upload.
  kite::FileUtils::getInstance()->setWritablePath(withoutSlash);
  Console fresh;
  clientSends("c.txt aGVsbG8=\n");
  fresh.getCommands().at("upload").callback(server, "");
  EXPECT_EQ(contents("c.txt"), "hello");
  // The file must not appear at the path made by joining the slashless directory and the name
  // without a separator.
  FILE* beside = fopen((withoutSlash + "c.txt").c_str(), "rb");
  EXPECT_EQ(beside, nullptr);
  if (beside != nullptr) fclose(beside);
}

TEST_F(ConsoleUploadTest, AnswersWhenTheFileCannotBeCreated) {
  kite::FileUtils::getInstance()->setWritablePath(dir / "missing/");
  Console fresh;
  clientSends("a.txt aGVsbG8=\n");
  fresh.getCommands().at("upload").callback(server, "");
  // fopen fails inside a missing subdirectory. The reply is 19 visible characters plus the zero
  // byte.
  EXPECT_EQ(reply(), std::string("can't create file!\n", 20));
}

TEST_F(ConsoleTest, ExitClosesTheClientSocket) {
  run("exit");
  // Clearing server keeps TearDown from closing the descriptor a second time.
  server = -1;  // closed by the command
  char byte;
  // recv returning 0 is end of stream, which the client sees only once the server end is closed.
  EXPECT_EQ(recv(client, &byte, 1, 0), 0) << "the client sees the end of the stream";
}

TEST_F(ConsoleTest, ReplyingToAClientThatLeftDoesNotKillTheProcess) {
  close(client);
  client = -1;
  // The client has closed its end, so writing to server would raise SIGPIPE. The test passes just
  // by the process surviving.
  run("help");  // would raise SIGPIPE
  SUCCEED();
}

TEST(ConsoleReadBytesTest, StopsAtNewlineEndOfStreamOrCount) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  // "abcdxy\nz" is 8 bytes. Shutting down the writing side makes the reader see end of stream
  // after them.
  ASSERT_EQ(send(fds[1], "abcdxy\nz", 8, 0), 8);
  shutdown(fds[1], SHUT_WR);
  char buffer[8] = {};
  bool more = false;
  // The count of 4 is reached before any newline, so 4 is returned and more is set.
  EXPECT_EQ(Console::readBytes(fds[0], buffer, 4, &more), 4);
  EXPECT_TRUE(more);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  // The second call stops at the newline after "xy" and returns 2, its index, with more cleared.
  EXPECT_EQ(Console::readBytes(fds[0], buffer, 4, &more), 2) << "index of the newline";
  EXPECT_FALSE(more);
  // The third call reaches the end of stream and returns 0 with more false.
  EXPECT_EQ(Console::readBytes(fds[0], buffer, 4, &more), 0) << "end of stream after z";
  EXPECT_FALSE(more);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace console_test
