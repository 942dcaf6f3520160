#pragma once
// The director's store of file-backed textures: one texture per file,
// shared by everything that names it. A file's entry is keyed on its
// canonical full path (fileCacheKey), so every spelling of its name finds
// the one texture; keys that name no file are taken as given. A file with
// a colour keyed out is a texture of its own, under a key naming no file.
//
// Inside a load, only the load's budget decides: each picture the cache
// decodes draws its pixels from the load (LoadAllowance PIXELS), and one
// past it refuses the load with the load's one line. The cache still lets
// go of textures nothing else holds to keep within its own budget, but
// never refuses a picture there. A refused load takes back the textures it
// added that nothing else holds. A picture that something a load built
// will show later (a timeline's texture frame) is drawn at load time
// through drawPicture, once per file per load, shared with addImage.
//
// Outside any load, a picture is a load of its own while it decodes, here
// and on the loader thread: the budgets a load gives one picture (bytes
// read, pixels, the decode's peak), and past one the load's one line.
// Beyond that, the cache itself bounds what it holds: at most
// getPixelBudget() pixels of textures. Before a new picture would pass it,
// the textures nothing else holds are let go, the one asked for least
// recently first; when that is not enough, the picture is refused (null,
// as for a missing file) with one line per file. A file's size is read from
// its header, so a refusal costs no decode.
//
// Asynchronous adds decode files on a loader thread started by the first
// request; uploads and callbacks run on the main thread, one finished image
// at a time, from a scheduler callback. Each frame converts and uploads at
// most getUploadBytesPerFrame() of it (Texture2D::initWithImagePart), so a
// large picture goes up over several frames; its callback comes once, in
// the frame its texture is whole. Each decode takes a background turn
// (LoadAllowance::BackgroundTurn): none starts while a load is open, and the
// one under way pauses at its library's next callback while a load is open
// or waiting, so a load measures only what it allocates and waits for no
// decode. Quitting stops the decode under way, paused or not, at its
// library's next callback (a WebP's at its next piece). The texture map is
// only ever touched on the main thread; the loader shares nothing with it
// but the two queues and the pixels decoded and waiting, which one mutex
// guards.
//
// The pictures decoded and waiting for their upload count against the
// budget too. The loader reads each file's header first: a picture larger
// than the whole budget is refused at once, with the same one line. It
// decodes the next picture only while that picture, those waiting and the
// cached textures fit; otherwise it waits for the main thread, which lets
// go of the textures nothing else holds, as for a synchronous add, at its
// next frame. When nothing is waiting and the picture still does not fit
// beside the textures in use, it is refused with the line. A refused
// request's callback receives what the cache holds under its file, or null.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace kite {

class Image;
class Texture2D;

class TextureCache : public Ref {
 public:
  TextureCache();
  // waitForQuit must have stopped the loader before.
  ~TextureCache() override;

  virtual std::string getDescription() const;

  // The most pixels the cached textures may have: two layouts, each at a
  // load's pixel budget (2^25, two 4096 x 4096 pictures), on screen
  // together, beside the engine's own textures, measured at 53,951 pixels
  // (the statistics labels' 999 x 54, the 2 x 2 white one, the 1 x 1
  // dummy) and given 2^16. The driver keeps four bytes a pixel: 256 MiB
  // at the budget. The game's 411 tests, run in one process, peak at 13.2
  // million pixels held at once, and every picture its resource pack ships
  // comes to 22.0 million (319 pictures, the largest 1280 x 720).
  static constexpr uint64_t kDefaultPixelBudget = (uint64_t{1} << 26) + (uint64_t{1} << 16);

  // The texture of the file, made and cached on first use; null when the
  // file is missing or does not decode, when a load is open and refused or
  // the picture passes its budget, or, outside any load, when the picture
  // would pass the cache's pixel budget. The cache keeps the reference.
  Texture2D* addImage(const std::string& path);
  // The same with every pixel of the colour `keyedOut` made transparent
  // (Image::keyOutColour), cached apart from the file's own texture: a
  // sprite of the file still shows the colour. Without a colour, the
  // file's own texture. Null as above, and for a picture whose pixels
  // cannot be keyed (a compressed one).
  Texture2D* addImage(const std::string& path, const std::optional<Color3B>& keyedOut);
  // The texture stored under the key, or one made from the image and stored
  // under it; a key naming a file stands for the file. Counted against the
  // cache's budget and let go when unused, as files are, but never refused
  // and never drawn from a load: the caller has decoded the image already
  // (inside a load, the decoder drew its pixels), and the engine's own
  // textures (the white one, the dummy one) must be there.
  Texture2D* addImage(Image* image, const std::string& key);

  // Inside a load, draws from it the pixels the picture's header declares,
  // unless the cache holds the picture or this load drew it already (here
  // or in addImage); false when the load is refused. Nothing is decoded or
  // kept. Outside a load, true.
  bool drawPicture(const std::string& path);

  // The most bytes of a queued picture converted and uploaded in one frame:
  // 4 MiB, a sixteenth of the largest picture (4096 x 4096 RGBA), which
  // took 0.7 s to convert from RGB and 0.5 s to upload on a busy machine in
  // one frame; a part of it takes 0.3-6 ms there (the frame that makes its
  // storage costs what the driver takes to allocate it).
  static constexpr uint64_t kDefaultUploadBytesPerFrame = uint64_t{4} << 20;
  void setUploadBytesPerFrame(uint64_t bytes) { _uploadBytesPerFrame = bytes; }
  uint64_t getUploadBytesPerFrame() const { return _uploadBytesPerFrame; }

  // The pixel budget, kDefaultPixelBudget until set.
  void setPixelBudget(uint64_t pixels) { _pixelBudget = pixels; }
  uint64_t getPixelBudget() const { return _pixelBudget; }
  // The pixels of the cached textures.
  uint64_t getPixelCount() const { return _pixelCount; }
  // The pixels the loader is decoding or has decoded, not yet uploaded.
  uint64_t getDecodedPixelCount() const;

  // Returns at once; the callback (may be empty) later receives the texture,
  // or null when the file cannot be loaded.
  virtual void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);
  // Drops the callbacks of the file's queued and finished requests; the
  // texture is still made and cached.
  virtual void unbindImageAsync(const std::string& filename);
  virtual void unbindAllImageAsync();

  // Under the key, else under the key's file; null when absent.
  Texture2D* getTextureForKey(const std::string& key) const;
  void removeTextureForKey(const std::string& key);
  void removeAllTextures();
  // The key the texture is stored under (a file's canonical full path), or
  // the empty string.
  std::string getTextureFilePath(Texture2D* texture) const;

  // Stops the loader, and the decode under way at its decoding library's
  // next progress or read callback (a WebP's at its next piece), dropping
  // the queue (their callbacks never run), and joins it.
  void waitForQuit();

  // One line per texture with its memory, then the totals.
  std::string getCachedTextureInfo() const;
  // The keys of the cached textures, in no order.
  std::vector<std::string> getTextureKeys() const;

 private:
  // Images are reference-counted objects, which only the main thread makes
  // and releases: each request brings an empty one for the loader to fill.
  struct AsyncRequest {
    std::string fullPath;
    std::string key;  // of the file: what results are matched on
    std::function<void(Texture2D*)> callback;
    Image* image = nullptr;  // one reference
  };
  struct AsyncResult {
    std::unique_ptr<AsyncRequest> request;
    bool decoded = false;  // the request's image holds the file
    bool refused = false;  // for the budget, before any decode
    uint64_t pixels = 0;   // counted in _decodedPixels until the upload
  };

  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The key a keyed texture of the file's `key` is cached under: a
  // canonical path begins with "/", so it names no file.
  static std::string keyedCacheKey(const std::string& key, const Color3B& keyedOut);

  // Loader thread.
  void loadImages();
  // Loader thread: decodes the file into `image` in a background turn
  // (LoadAllowance::BackgroundTurn), as a load of its own. False when it
  // does not decode, is refused, or is stopped.
  bool decodeInTurn(Image* image, const std::string& fullPath);
  // Loader thread: counts `pixels` as decoded-and-waiting once they fit the
  // budget, waiting for the main thread when they do not. False when the
  // picture is refused, or when the cache quits meanwhile (`quit` set).
  bool reserveDecode(uint64_t pixels, bool& quit);
  // A finished request whose texture goes up over frames.
  struct Upload;

  // Main thread, once per frame while requests are pending: the next part
  // of the upload under way, or the next result's first.
  void addImageAsyncCallback(float dt);
  // Main thread: starts the upload of a finished request; false when it
  // has been answered at once (cached meanwhile, refused, not decoded).
  bool startUpload(std::unique_ptr<AsyncResult> result);
  // Main thread: caches the whole texture (unless the file was cached
  // meanwhile: that one wins) and answers the request.
  void finishUpload();
  // Main thread: answers the request of the upload under way with
  // `texture`, and lets go of its image and its pixels' count.
  void answer(Texture2D* texture);
  // Main thread: answers a loader waiting for room, letting go of unused
  // textures first; refuses the picture when nothing is left to upload.
  void answerLoaderWaitingForRoom();
  // Wakes the loader; it cannot miss the call between its look and its wait.
  void wakeLoader();
  // The entry of `key`, looked up as given, then as a file's key.
  std::unordered_map<std::string, Texture2D*>::const_iterator find(const std::string& key) const;
  // What the budget knows of a cached texture.
  struct Counted {
    uint64_t pixels = 0;
    uint64_t lastAsked = 0;
  };

  // Stores a new texture under `key`; inside a load, a refusal of that
  // load takes it back when nothing else holds it.
  void store(const std::string& key, Texture2D* texture);
  // Removes an entry, with its count, and lets go of the cache's reference.
  void erase(std::unordered_map<std::string, Texture2D*>::const_iterator entry);
  // Marks the entry of `key` as just asked for.
  void touch(const std::string& key);
  // Lets go of textures nothing else holds until `pixels` more fit the
  // budget. False only outside a load, for a `file`, when they cannot fit:
  // then it logs the refusal of `file` once.
  bool makeRoom(uint64_t pixels, const std::string& file);
  // Whether `pixels` more fit beside the cached textures.
  bool fits(uint64_t pixels) const;
  // Logs the budget's refusal of `file`, once per file.
  void logRefusal(const std::string& file);
  // Draws a decoded image's pixels from the open load unless its decoder
  // did, naming `file`; false when the load is refused.
  static bool drawPixels(const Image* image, const std::string& file);
  // Draws a queued picture's pixels from a load open on the main thread as
  // it is uploaded; false when the load is refused. True outside a load.
  static bool drawPixelsInOpenLoad(const Image* image, const std::string& file);
  // The key under which a load remembers that it drew a file's pixels.
  static std::string drawnKey(const std::string& key);
  // Reads the nine-patch insets of ".9.png" files into the texture.
  static void parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path);

  std::unique_ptr<std::thread> _loadingThread;
  std::deque<std::unique_ptr<AsyncRequest>> _requestQueue;  // front: being decoded
  std::deque<std::unique_ptr<AsyncResult>> _resultQueue;
  mutable std::mutex _queueMutex;  // guards both queues, _needQuit and the three below
  std::mutex _sleepMutex;          // held around the loader's wait
  std::condition_variable _sleepCondition;
  bool _needQuit = false;
  uint64_t _decodedPixels = 0;  // being decoded, or decoded and waiting for the upload
  uint64_t _wantedPixels = 0;   // the loader waits for room for these
  bool _wantRefused = false;    // the main thread's answer: no room
  // Set by waitForQuit: stops the decode under way (Image::setStopFlag) and
  // a wait for a background turn.
  std::atomic<bool> _stopDecodes{false};
  int _asyncRefCount = 0;  // requests whose callback has not run yet
  // Main thread only.
  std::unique_ptr<Upload> _upload;
  uint64_t _uploadBytesPerFrame = kDefaultUploadBytesPerFrame;
  std::unordered_map<std::string, Texture2D*> _textures;  // one reference each
  std::unordered_map<std::string, Counted> _counted;     // every entry of _textures
  // Set and changed on the main thread; the loader reads them.
  std::atomic<uint64_t> _pixelBudget{kDefaultPixelBudget};
  std::atomic<uint64_t> _pixelCount{0};
  uint64_t _askedCount = 0;
  // Files refused for the budget, each logged once.
  std::unordered_set<std::string> _refusedFiles;
};

}  // namespace kite
