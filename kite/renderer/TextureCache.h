#pragma once
// The director's store of file-backed textures: one texture per file,
// shared by everything that names it. A file's entry is keyed on its
// canonical full path (fileCacheKey), so every spelling of its name finds
// the one texture; keys that name no file are taken as given.
//
// Inside a load, each texture the cache makes draws its pixels from the
// load (LoadAllowance PIXELS), and a refused load takes back the textures it
// added that nothing else holds.
//
// Asynchronous adds decode files on a loader thread started by the first
// request; uploads and callbacks run on the main thread, one finished image
// per frame, from a scheduler callback. The texture map is only ever touched
// on the main thread; the loader shares nothing with it but the two queues,
// which one mutex guards.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace kite {

class Image;
class Texture2D;

class TextureCache : public Ref {
 public:
  TextureCache();
  // waitForQuit must have stopped the loader before.
  ~TextureCache() override;

  virtual std::string getDescription() const;

  // The texture of the file, made and cached on first use; null when the
  // file is missing or does not decode. The cache keeps the reference.
  Texture2D* addImage(const std::string& path);
  // The texture stored under the key, or one made from the image and stored
  // under it; a key naming a file stands for the file.
  Texture2D* addImage(Image* image, const std::string& key);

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

  // Stops the loader after the request it is decoding, dropping the rest of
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
  };

  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Loader thread.
  void loadImages();
  // Main thread, once per frame while requests are pending.
  void addImageAsyncCallback(float dt);
  // The entry of `key`, looked up as given, then as a file's key.
  std::unordered_map<std::string, Texture2D*>::const_iterator find(const std::string& key) const;
  // Stores a new texture under `key`; inside a load, a refusal of that
  // load takes it back when nothing else holds it.
  void store(const std::string& key, Texture2D* texture);
  // Draws a decoded image's pixels from the open load unless its decoder
  // did; false when the load is refused.
  static bool drawPixels(const Image* image, const std::string& file);
  // Reads the nine-patch insets of ".9.png" files into the texture.
  static void parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path);

  std::unique_ptr<std::thread> _loadingThread;
  std::deque<std::unique_ptr<AsyncRequest>> _requestQueue;  // front: being decoded
  std::deque<std::unique_ptr<AsyncResult>> _resultQueue;
  std::mutex _queueMutex;  // guards both queues and _needQuit
  std::mutex _sleepMutex;  // held around the loader's wait
  std::condition_variable _sleepCondition;
  bool _needQuit = false;
  int _asyncRefCount = 0;  // requests whose callback has not run yet
  std::unordered_map<std::string, Texture2D*> _textures;  // one reference each
};

}  // namespace kite
