#include "renderer/TextureCache.h"

#include <cstdio>
#include <new>

#include "renderer/NinePatchImageParser.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Macros.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "renderer/FileCacheKey.h"
#include "renderer/Image.h"
#include "renderer/RefusedLoadRelease.h"
#include "renderer/Texture2D.h"

namespace kite {

TextureCache::TextureCache() { _textures.max_load_factor(1.0f); }

TextureCache::~TextureCache() {
  // The loader and the scheduler must not outlive the cache.
  waitForQuit();
  Director* director = Director::getInstanceIfExists();
  if (_asyncRefCount > 0 && director != nullptr && director->getScheduler() != nullptr) {
    director->getScheduler()->unschedule(KT_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallback), this);
  }
  for (auto& request : _requestQueue) KT_SAFE_RELEASE(request->image);
  for (auto& result : _resultQueue) KT_SAFE_RELEASE(result->request->image);
  for (auto& entry : _textures) entry.second->release();
}

std::string TextureCache::getDescription() const {
  char text[64];
  std::snprintf(text, sizeof(text), "<TextureCache | Number of textures = %d>", static_cast<int>(_textures.size()));
  return text;
}

Texture2D* TextureCache::addImage(const std::string& path) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
  if (fullPath.empty()) return nullptr;
  const std::string key = FileUtils::canonicalPath(fullPath);
  const auto found = _textures.find(key);
  if (found != _textures.end()) return found->second;

  auto* image = new (std::nothrow) Image();
  if (image == nullptr) return nullptr;
  image->setDrawsPixelsFromLoad(true);
  Texture2D* texture = nullptr;
  if (image->initWithImageFile(fullPath) && drawPixels(image, fullPath)) {
    texture = new (std::nothrow) Texture2D();
    if (texture != nullptr && texture->initWithImage(image)) {
      store(key, texture);  // the creation reference is the cache's
      parseNinePatchImage(image, texture, path);
    } else {
      KT_SAFE_RELEASE_NULL(texture);
    }
  }
  image->release();
  return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
  if (image == nullptr) return nullptr;
  const std::string fileKey = fileCacheKey(key);
  const auto found = _textures.find(fileKey);
  if (found != _textures.end()) return found->second;
  if (!drawPixels(image, key)) return nullptr;
  auto* texture = new (std::nothrow) Texture2D();
  if (texture == nullptr) return nullptr;
  texture->initWithImage(image);
  store(fileKey, texture);
  return texture;
}

void TextureCache::store(const std::string& key, Texture2D* texture) {
  _textures.emplace(key, texture);
  if (!LoadAllowance::active()) return;
  // The release holds the cache and the texture, so that neither goes
  // before it; the texture leaves when the cache and the release are its
  // only holders.
  struct Added {
    TextureCache* cache = nullptr;
    std::string key;
    Texture2D* texture = nullptr;
    ~Added() {
      KT_SAFE_RELEASE(texture);
      KT_SAFE_RELEASE(cache);
    }
  };
  auto added = std::make_shared<Added>();
  added->cache = this;
  added->key = key;
  added->texture = texture;
  retain();
  texture->retain();
  releaseWhenLoadRefused([added]() {
    if (added->texture == nullptr || added->texture->getReferenceCount() > 2) return;
    const auto entry = added->cache->_textures.find(added->key);
    if (entry == added->cache->_textures.end() || entry->second != added->texture) return;
    added->cache->_textures.erase(entry);
    added->texture->release();
    KT_SAFE_RELEASE_NULL(added->texture);
  });
}

bool TextureCache::drawPixels(const Image* image, const std::string& file) {
  if (image->hasDrawnPixels() || !LoadAllowance::active()) return !LoadAllowance::refused();
  const uint64_t pixels = static_cast<uint64_t>(image->getWidth()) * static_cast<uint64_t>(image->getHeight());
  return LoadAllowance::draw(LoadAllowance::Kind::PIXELS, pixels, file);
}

void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
  const std::string key = fullPath.empty() ? std::string() : FileUtils::canonicalPath(fullPath);
  const auto found = fullPath.empty() ? _textures.end() : _textures.find(key);
  if (found != _textures.end()) {
    if (callback) callback(found->second);
    return;
  }
  if (fullPath.empty() || !FileUtils::getInstance()->isFileExist(fullPath)) {
    if (callback) callback(nullptr);
    return;
  }

  if (_loadingThread == nullptr) {
    {
      std::lock_guard<std::mutex> lock(_queueMutex);
      _needQuit = false;
    }
    _loadingThread = std::make_unique<std::thread>(&TextureCache::loadImages, this);
  }
  if (_asyncRefCount == 0) {
    Director::getInstance()->getScheduler()->schedule(
        KT_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallback), this, 0.0f, false);
  }
  ++_asyncRefCount;

  auto request = std::make_unique<AsyncRequest>();
  request->fullPath = fullPath;
  request->key = key;
  request->callback = callback;
  request->image = new (std::nothrow) Image();
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    _requestQueue.push_back(std::move(request));
  }
  // Taking the sleep mutex first means the loader is either still before its
  // look at the queue or already waiting: the request cannot be missed.
  { std::lock_guard<std::mutex> sleepLock(_sleepMutex); }
  _sleepCondition.notify_one();
}

void TextureCache::loadImages() {
  for (;;) {
    AsyncRequest* request = nullptr;
    {
      std::unique_lock<std::mutex> sleepLock(_sleepMutex);
      for (;;) {
        bool quit = false;
        {
          std::lock_guard<std::mutex> lock(_queueMutex);
          // Quitting drops what is still queued: the services a decode
          // uses are about to go.
          quit = _needQuit;
          if (!quit && !_requestQueue.empty()) request = _requestQueue.front().get();
        }
        if (request != nullptr) break;
        if (quit) return;
        _sleepCondition.wait(sleepLock);
      }
    }

    // The request stays at the front of the queue while it is decoded; only
    // this thread removes it. A file already waiting as a result is decoded
    // once: the later request takes the texture the first one stores.
    bool alreadyLoaded = false;
    {
      std::lock_guard<std::mutex> lock(_queueMutex);
      for (const auto& result : _resultQueue) {
        if (result->request->key == request->key) {
          alreadyLoaded = true;
          break;
        }
      }
    }
    const bool decoded = !alreadyLoaded && request->image != nullptr &&
                         request->image->initWithImageFileThreadSafe(request->fullPath);

    auto result = std::make_unique<AsyncResult>();
    result->decoded = decoded;
    std::lock_guard<std::mutex> lock(_queueMutex);
    result->request = std::move(_requestQueue.front());
    _requestQueue.pop_front();
    _resultQueue.push_back(std::move(result));
  }
}

void TextureCache::addImageAsyncCallback(float /*dt*/) {
  std::unique_ptr<AsyncResult> result;
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    if (_resultQueue.empty()) return;
    result = std::move(_resultQueue.front());
    _resultQueue.pop_front();
  }

  const std::string& fullPath = result->request->fullPath;
  Image* image = result->decoded ? result->request->image : nullptr;
  Texture2D* texture = nullptr;
  const auto found = _textures.find(result->request->key);
  if (found != _textures.end()) {
    // Cached meanwhile (a synchronous add or an earlier request): that
    // texture wins and the decoded image is not uploaded.
    texture = found->second;
  } else if (image != nullptr && drawPixels(image, fullPath)) {
    // Decoded on the loader thread, outside any load: a load open now
    // draws the pixels before they are uploaded.
    texture = new (std::nothrow) Texture2D();
    if (texture != nullptr && texture->initWithImage(image, Texture2D::getDefaultAlphaPixelFormat())) {
      parseNinePatchImage(image, texture, fullPath);
      store(result->request->key, texture);
    } else {
      KT_SAFE_RELEASE_NULL(texture);
    }
  }

  if (result->request->callback) result->request->callback(texture);
  KT_SAFE_RELEASE(result->request->image);

  if (--_asyncRefCount == 0) {
    Director::getInstance()->getScheduler()->unschedule(KT_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallback),
                                                        this);
  }
}

void TextureCache::unbindImageAsync(const std::string& filename) {
  const std::string key = fileCacheKey(filename);
  std::lock_guard<std::mutex> lock(_queueMutex);
  for (auto& request : _requestQueue) {
    if (request->key == key) request->callback = nullptr;
  }
  for (auto& result : _resultQueue) {
    if (result->request->key == key) result->request->callback = nullptr;
  }
}

void TextureCache::unbindAllImageAsync() {
  std::lock_guard<std::mutex> lock(_queueMutex);
  for (auto& request : _requestQueue) request->callback = nullptr;
  for (auto& result : _resultQueue) result->request->callback = nullptr;
}

std::unordered_map<std::string, Texture2D*>::const_iterator TextureCache::find(const std::string& key) const {
  const auto found = _textures.find(key);
  return found != _textures.end() ? found : _textures.find(fileCacheKey(key));
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  const auto found = find(key);
  return found != _textures.end() ? found->second : nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
  const auto found = find(key);
  if (found == _textures.end()) return;
  found->second->release();
  _textures.erase(found);
}

void TextureCache::removeAllTextures() {
  for (auto& entry : _textures) entry.second->release();
  _textures.clear();
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
  for (const auto& entry : _textures) {
    if (entry.second == texture) return entry.first;
  }
  return std::string();
}

void TextureCache::waitForQuit() {
  {
    std::lock_guard<std::mutex> sleepLock(_sleepMutex);
    std::lock_guard<std::mutex> lock(_queueMutex);
    _needQuit = true;
  }
  _sleepCondition.notify_one();
  if (_loadingThread != nullptr && _loadingThread->joinable()) _loadingThread->join();
}

std::vector<std::string> TextureCache::getTextureKeys() const {
  std::vector<std::string> keys;
  keys.reserve(_textures.size());
  for (const auto& entry : _textures) keys.push_back(entry.first);
  return keys;
}

std::string TextureCache::getCachedTextureInfo() const {
  std::string info;
  unsigned int count = 0;
  unsigned int totalBytes = 0;
  char line[4096];
  for (const auto& entry : _textures) {
    const Texture2D* texture = entry.second;
    const unsigned int bpp = texture->getBitsPerPixelForFormat();
    const auto bytes = static_cast<unsigned int>(texture->getPixelsWide()) * bpp *
                       static_cast<unsigned int>(texture->getPixelsHigh()) / 8;
    totalBytes += bytes;
    ++count;
    std::snprintf(line, sizeof(line), "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", entry.first.c_str(),
                  static_cast<unsigned long>(texture->getReferenceCount()),
                  static_cast<unsigned long>(texture->getName()),
                  static_cast<unsigned long>(texture->getPixelsWide()),
                  static_cast<unsigned long>(texture->getPixelsHigh()), static_cast<long>(bpp),
                  static_cast<unsigned long>(bytes / 1024));
    info += line;
  }
  std::snprintf(line, sizeof(line), "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                static_cast<long>(count), static_cast<unsigned long>(totalBytes / 1024),
                totalBytes / (1024.0f * 1024.0f));
  info += line;
  return info;
}

void TextureCache::parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path) {
  if (!NinePatchImageParser::isNinePatchImage(path)) return;
  const NinePatchImageParser parser(image, Rect(0.0f, 0.0f, static_cast<float>(image->getWidth()),
                                                static_cast<float>(image->getHeight())),
                                    false);
  texture->addSpriteFrameCapInset(nullptr, parser.parseCapInset());
}

}  // namespace kite
