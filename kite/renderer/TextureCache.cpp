#include "renderer/TextureCache.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <utility>

#include "renderer/NinePatchImageParser.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "renderer/FileCacheKey.h"
#include "renderer/Image.h"
#include "renderer/PictureSize.h"
#include "renderer/RefusedLoadRelease.h"
#include "renderer/Texture2D.h"

namespace kite {

struct TextureCache::Upload {
  std::unique_ptr<AsyncResult> result;
  Texture2D* texture = nullptr;  // one reference
  Texture2D::UploadCursor cursor;
};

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
  if (_upload != nullptr) {
    KT_SAFE_RELEASE(_upload->texture);
    KT_SAFE_RELEASE(_upload->result->request->image);
  }
  for (auto& entry : _textures) entry.second->release();
}

std::string TextureCache::getDescription() const {
  char text[64];
  std::snprintf(text, sizeof(text), "<TextureCache | Number of textures = %d>", static_cast<int>(_textures.size()));
  return text;
}

Texture2D* TextureCache::addImage(const std::string& path) { return addImage(path, std::nullopt); }

std::string TextureCache::keyedCacheKey(const std::string& key, const Color3B& keyedOut) {
  char colour[8];
  std::snprintf(colour, sizeof colour, "%02x%02x%02x", keyedOut.r, keyedOut.g, keyedOut.b);
  return std::string("keyed #") + colour + " " + key;
}

Texture2D* TextureCache::addImage(const std::string& path, const std::optional<Color3B>& keyedOut) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
  if (fullPath.empty()) return nullptr;
  const std::string fileKey = FileUtils::canonicalPath(fullPath);
  const std::string key = keyedOut ? keyedCacheKey(fileKey, *keyedOut) : fileKey;
  const auto found = _textures.find(key);
  if (found != _textures.end()) {
    touch(key);
    return found->second;
  }
  // Inside a load only the load's budget decides, when the decoder draws
  // the pixels from the header. Outside one, the header is read only when
  // the largest picture the decoder accepts might not fit, so a cache with
  // room reads each file once. Sizes the decoder refuses are left to it,
  // with its own line.
  if (LoadAllowance::refused()) return nullptr;
  if (!LoadAllowance::active() &&
      (_pixelCount > _pixelBudget || Image::kMaxDecodedPixels > _pixelBudget - _pixelCount)) {
    const PictureSize declared = PictureSize::ofFile(fullPath);
    if (declared.known() && declared.pixels() <= Image::kMaxDecodedPixels && !makeRoom(declared.pixels(), fullPath)) {
      return nullptr;
    }
  }

  auto* image = new (std::nothrow) Image();
  if (image == nullptr) return nullptr;
  // A picture this load drew already (drawPicture) is not drawn again.
  const bool drawn = LoadAllowance::recall(drawnKey(key)) != nullptr;
  image->setDrawsPixelsFromLoad(!drawn);
  bool decoded = false;
  {
    // Outside any load, the picture is a load of its own while it decodes:
    // the budgets a load gives one picture, the load's one line past one.
    // Held to its estimates, as on the loader thread, it does not wait for
    // a background decode under way.
    std::optional<LoadAllowance::Scope> own;
    if (!LoadAllowance::active()) own.emplace(fullPath, LoadAllowance::Scope::Measure::ESTIMATES);
    decoded = image->initWithImageFile(fullPath) &&
              (!keyedOut || image->keyOutColour(keyedOut->r, keyedOut->g, keyedOut->b)) &&
              (!own || own->prepareNodes());
  }
  Texture2D* texture = nullptr;
  if (decoded && (drawn ? !LoadAllowance::refused() : drawPixels(image, fullPath)) &&
      makeRoom(static_cast<uint64_t>(image->getWidth()) * static_cast<uint64_t>(image->getHeight()), fullPath)) {
    texture = new (std::nothrow) Texture2D();
    if (texture != nullptr && texture->initWithImage(image)) {
      store(key, texture);  // the creation reference is the cache's
      parseNinePatchImage(image, texture, path);
      LoadAllowance::remember(drawnKey(key), std::make_shared<bool>(true));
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
  if (found != _textures.end()) {
    touch(fileKey);
    return found->second;
  }
  // Nothing is drawn from a load: an image decoded inside one drew its
  // pixels as it was decoded, and the engine's own textures (the white
  // one) belong to no file.
  auto* texture = new (std::nothrow) Texture2D();
  if (texture == nullptr) return nullptr;
  makeRoom(static_cast<uint64_t>(image->getWidth()) * static_cast<uint64_t>(image->getHeight()), std::string());
  texture->initWithImage(image);
  store(fileKey, texture);
  return texture;
}

bool TextureCache::drawPicture(const std::string& path) {
  if (!LoadAllowance::active()) return true;
  if (LoadAllowance::refused()) return false;
  const std::string fullPath = path.empty() ? path : FileUtils::getInstance()->fullPathForFilename(path);
  if (fullPath.empty()) return true;
  const std::string key = FileUtils::canonicalPath(fullPath);
  if (_textures.count(key) != 0 || LoadAllowance::recall(drawnKey(key)) != nullptr) return true;
  const PictureSize size = PictureSize::ofFile(fullPath);
  LoadAllowance::remember(drawnKey(key), std::make_shared<bool>(true));
  // A picture the decoder would refuse never becomes a texture.
  if (!size.known() || Image::exceedsMaxTextureSide(size.width, size.height) ||
      size.pixels() > Image::kMaxDecodedPixels) {
    return true;
  }
  return LoadAllowance::draw(LoadAllowance::Kind::PIXELS, size.pixels(), fullPath);
}

std::string TextureCache::drawnKey(const std::string& key) { return "TextureCache.pixels:" + key; }

void TextureCache::store(const std::string& key, Texture2D* texture) {
  _textures.emplace(key, texture);
  Counted& counted = _counted[key];
  counted.pixels = static_cast<uint64_t>(texture->getPixelsWide()) * static_cast<uint64_t>(texture->getPixelsHigh());
  counted.lastAsked = ++_askedCount;
  _pixelCount += counted.pixels;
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
    added->cache->erase(entry);
    KT_SAFE_RELEASE_NULL(added->texture);
  });
}

void TextureCache::erase(std::unordered_map<std::string, Texture2D*>::const_iterator entry) {
  const auto counted = _counted.find(entry->first);
  if (counted != _counted.end()) {
    _pixelCount -= counted->second.pixels;
    _counted.erase(counted);
  }
  Texture2D* texture = entry->second;
  _textures.erase(entry);
  texture->release();
}

void TextureCache::touch(const std::string& key) {
  const auto counted = _counted.find(key);
  if (counted != _counted.end()) counted->second.lastAsked = ++_askedCount;
}

bool TextureCache::fits(uint64_t pixels) const {
  const uint64_t count = _pixelCount, budget = _pixelBudget;
  return count <= budget && pixels <= budget - count;
}

bool TextureCache::makeRoom(uint64_t pixels, const std::string& file) {
  if (fits(pixels)) return true;
  // Only the cache holds these; the one asked for least recently goes
  // first. A texture handed out this frame and not yet retained stays
  // valid until the autorelease pool is cleared.
  std::vector<std::pair<uint64_t, std::string>> unused;
  for (const auto& entry : _textures) {
    if (entry.second->getReferenceCount() != 1) continue;
    const auto counted = _counted.find(entry.first);
    if (counted != _counted.end()) unused.emplace_back(counted->second.lastAsked, entry.first);
  }
  std::sort(unused.begin(), unused.end());
  for (const auto& candidate : unused) {
    if (fits(pixels)) break;
    const auto entry = _textures.find(candidate.second);
    entry->second->retain();
    entry->second->autorelease();
    erase(entry);
  }
  // Inside a load, the load's budget has decided already.
  if (fits(pixels) || file.empty() || LoadAllowance::active()) return true;
  logRefusal(file);
  return false;
}

void TextureCache::logRefusal(const std::string& file) {
  // Bounded: the set is emptied when it has held many files.
  if (_refusedFiles.size() >= 4096) _refusedFiles.clear();
  if (_refusedFiles.insert(file).second) {
    log("TextureCache: %s refused: it would pass the cache's budget of %llu texture pixels", file.c_str(),
        static_cast<unsigned long long>(_pixelBudget));
  }
}

bool TextureCache::drawPixels(const Image* image, const std::string& file) {
  if (image->hasDrawnPixels() || !LoadAllowance::active()) return !LoadAllowance::refused();
  const uint64_t pixels = static_cast<uint64_t>(image->getWidth()) * static_cast<uint64_t>(image->getHeight());
  return LoadAllowance::draw(LoadAllowance::Kind::PIXELS, pixels, file);
}

bool TextureCache::drawPixelsInOpenLoad(const Image* image, const std::string& file) {
  // The picture's own load on the loader thread drew them already; a load
  // open here draws them again before they are uploaded.
  if (!LoadAllowance::active()) return true;
  const uint64_t pixels = static_cast<uint64_t>(image->getWidth()) * static_cast<uint64_t>(image->getHeight());
  return LoadAllowance::draw(LoadAllowance::Kind::PIXELS, pixels, file);
}

void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
  const std::string key = fullPath.empty() ? std::string() : FileUtils::canonicalPath(fullPath);
  const auto found = fullPath.empty() ? _textures.end() : _textures.find(key);
  if (found != _textures.end()) {
    touch(key);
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
    _stopDecodes = false;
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
  if (request->image != nullptr) request->image->setStopFlag(&_stopDecodes);
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    _requestQueue.push_back(std::move(request));
  }
  wakeLoader();
}

void TextureCache::wakeLoader() {
  // Taking the sleep mutex first means the loader is either still before its
  // look or already waiting: the change cannot be missed.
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
    auto result = std::make_unique<AsyncResult>();
    if (!alreadyLoaded && request->image != nullptr) {
      // Sizes the decoder refuses are left to it, with its own line, and
      // reserve nothing: it reads no pixels of them.
      const PictureSize declared = PictureSize::ofFile(request->fullPath);
      const uint64_t reserved = declared.pixels() <= Image::kMaxDecodedPixels ? declared.pixels() : 0;
      bool quit = false;
      const bool room = reserveDecode(reserved, quit);
      if (quit) return;
      result->refused = !room;
      result->decoded = room && decodeInTurn(request->image, request->fullPath);
      // What was decoded counts until its upload; the header's figure
      // stood for it meanwhile.
      if (result->decoded) {
        result->pixels =
            static_cast<uint64_t>(request->image->getWidth()) * static_cast<uint64_t>(request->image->getHeight());
      }
      if (room) {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _decodedPixels = _decodedPixels - reserved + result->pixels;
      }
    }

    std::lock_guard<std::mutex> lock(_queueMutex);
    result->request = std::move(_requestQueue.front());
    _requestQueue.pop_front();
    _resultQueue.push_back(std::move(result));
  }
}

bool TextureCache::decodeInTurn(Image* image, const std::string& fullPath) {
  // No load on another thread is open meanwhile to count this decode's
  // bytes as its own: the decode pauses at its library's callbacks while
  // one is. Quitting ends the wait and the pause.
  const LoadAllowance::BackgroundTurn turn(_stopDecodes);
  if (!turn.taken()) return false;
  // The picture is a load of its own, as one read on the main thread.
  LoadAllowance::Scope own(fullPath, LoadAllowance::Scope::Measure::ESTIMATES);
  return image->initWithImageFileThreadSafe(fullPath) && own.prepareNodes();
}

bool TextureCache::reserveDecode(uint64_t pixels, bool& quit) {
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    // Never fits, whatever is let go.
    if (pixels > _pixelBudget) return false;
    if (fits(_decodedPixels + pixels)) {
      _decodedPixels += pixels;
      return true;
    }
    _wantedPixels = pixels;
    _wantRefused = false;
  }
  // The main thread answers at its next frame: it counts the pixels as
  // decoded-and-waiting, or refuses them.
  std::unique_lock<std::mutex> sleepLock(_sleepMutex);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(_queueMutex);
      if (_needQuit) {
        _wantedPixels = 0;
        quit = true;
        return false;
      }
      if (_wantedPixels == 0) return !_wantRefused;
    }
    _sleepCondition.wait(sleepLock);
  }
}

void TextureCache::answerLoaderWaitingForRoom() {
  uint64_t wanted = 0, decoded = 0;
  std::string file;
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    if (_wantedPixels == 0) return;
    wanted = _wantedPixels;
    decoded = _decodedPixels;
    // The loader waits with its request at the front.
    if (!_requestQueue.empty()) file = _requestQueue.front()->fullPath;
  }
  // As for a synchronous add, the textures nothing else holds go first.
  makeRoom(decoded + wanted, std::string());
  const bool room = fits(decoded + wanted);
  // While pictures wait for their upload, their textures may yet go; with
  // none left, the picture cannot fit beside the textures in use. Inside a
  // load the cache refuses nothing: the next frame decides.
  if (!room && (decoded > 0 || LoadAllowance::active())) return;
  if (!room) logRefusal(file);
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    if (room) _decodedPixels += wanted;
    _wantRefused = !room;
    _wantedPixels = 0;
  }
  wakeLoader();
}

uint64_t TextureCache::getDecodedPixelCount() const {
  std::lock_guard<std::mutex> lock(_queueMutex);
  return _decodedPixels;
}

void TextureCache::addImageAsyncCallback(float /*dt*/) {
  if (_upload == nullptr) {
    std::unique_ptr<AsyncResult> result;
    {
      std::lock_guard<std::mutex> lock(_queueMutex);
      if (!_resultQueue.empty()) {
        result = std::move(_resultQueue.front());
        _resultQueue.pop_front();
      }
    }
    if (result == nullptr) {
      answerLoaderWaitingForRoom();
      return;
    }
    if (!startUpload(std::move(result))) return;
  }
  // A part a frame: no frame converts and uploads more than the rate.
  Image* image = _upload->result->request->image;
  if (!_upload->texture->initWithImagePart(image, Texture2D::getDefaultAlphaPixelFormat(), &_upload->cursor,
                                           _uploadBytesPerFrame)) {
    KT_SAFE_RELEASE_NULL(_upload->texture);
    answer(nullptr);
    return;
  }
  if (_upload->cursor.whole) finishUpload();
}

bool TextureCache::startUpload(std::unique_ptr<AsyncResult> result) {
  if (result->refused) logRefusal(result->request->fullPath);
  _upload = std::make_unique<Upload>();
  _upload->result = std::move(result);
  const AsyncRequest& request = *_upload->result->request;
  Image* image = _upload->result->decoded ? request.image : nullptr;
  const auto found = _textures.find(request.key);
  if (found != _textures.end()) {
    // Cached meanwhile (a synchronous add or an earlier request): that
    // texture wins and the decoded image is not uploaded.
    answer(found->second);
    return false;
  }
  if (image == nullptr || !drawPixelsInOpenLoad(image, request.fullPath) ||
      !makeRoom(static_cast<uint64_t>(image->getWidth()) * static_cast<uint64_t>(image->getHeight()),
                request.fullPath)) {
    answer(nullptr);
    return false;
  }
  _upload->texture = new (std::nothrow) Texture2D();
  if (_upload->texture == nullptr) {
    answer(nullptr);
    return false;
  }
  return true;
}

void TextureCache::finishUpload() {
  Texture2D* texture = _upload->texture;
  _upload->texture = nullptr;
  const AsyncRequest& request = *_upload->result->request;
  const auto found = _textures.find(request.key);
  if (found != _textures.end()) {
    // Cached while it went up: that texture wins.
    texture->release();
    answer(found->second);
    return;
  }
  parseNinePatchImage(request.image, texture, request.fullPath);
  store(request.key, texture);  // the creation reference is the cache's
  answer(texture);
}

void TextureCache::answer(Texture2D* texture) {
  const std::unique_ptr<Upload> upload = std::move(_upload);
  AsyncRequest& request = *upload->result->request;
  if (request.callback) request.callback(texture);
  KT_SAFE_RELEASE(request.image);
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    _decodedPixels -= upload->result->pixels;
  }
  answerLoaderWaitingForRoom();

  if (--_asyncRefCount == 0) {
    Director::getInstance()->getScheduler()->unschedule(KT_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallback),
                                                        this);
  }
}

void TextureCache::unbindImageAsync(const std::string& filename) {
  const std::string key = fileCacheKey(filename);
  if (_upload != nullptr && _upload->result->request->key == key) _upload->result->request->callback = nullptr;
  std::lock_guard<std::mutex> lock(_queueMutex);
  for (auto& request : _requestQueue) {
    if (request->key == key) request->callback = nullptr;
  }
  for (auto& result : _resultQueue) {
    if (result->request->key == key) result->request->callback = nullptr;
  }
}

void TextureCache::unbindAllImageAsync() {
  if (_upload != nullptr) _upload->result->request->callback = nullptr;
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
  if (found != _textures.end()) erase(found);
}

void TextureCache::removeAllTextures() {
  for (auto& entry : _textures) entry.second->release();
  _textures.clear();
  _counted.clear();
  _pixelCount = 0;
  _refusedFiles.clear();
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
  for (const auto& entry : _textures) {
    if (entry.second == texture) return entry.first;
  }
  return std::string();
}

void TextureCache::waitForQuit() {
  // The decode under way stops at its library's next callback.
  _stopDecodes = true;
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
