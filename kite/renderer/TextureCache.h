#pragma once
// The director's store of file-backed textures: one texture per full path,
// shared by everything that names the file.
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
  // The texture stored under the key as given, or one made from the image
  // and stored under it.
  Texture2D* addImage(Image* image, const std::string& key);

  // Returns at once; the callback (may be empty) later receives the texture,
  // or null when the file cannot be loaded.
  virtual void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);
  // Drops the callbacks of the file's queued and finished requests; the
  // texture is still made and cached.
  virtual void unbindImageAsync(const std::string& filename);
  virtual void unbindAllImageAsync();

  // Under the key, else under the key's full path; null when absent.
  Texture2D* getTextureForKey(const std::string& key) const;
  void removeTextureForKey(const std::string& key);
  void removeAllTextures();
  // The key the texture is stored under, or the empty string.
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
