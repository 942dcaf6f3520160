#include "base/ZipUtils.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <unzip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/NotRegularFile.h"

namespace kite {

namespace zip_utils_detail {

// deflate cannot expand its input by more than about 1032:1, so a declared
// size beyond that bound is a lie; refusing it keeps hostile headers from
// making us allocate gigabytes for nothing.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kSizeSlack = 1024;

uint64_t plausibleInflatedSize(uint64_t compressed) {
  return compressed * kMaxDeflateRatio + kSizeSlack;
}

uint32_t readBigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t readBigEndian16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }

constexpr ssize_t kKTZHeaderSize = 16;

// Why a directory of `entries` records is not walked, or "".
std::string directoryRefusal(uint64_t entries, uint64_t archiveSize) {
  if (entries > ZipUtils::kMaxZipEntries) {
    return "has a directory of " + std::to_string(entries) + " entries, more than the " +
           std::to_string(ZipUtils::kMaxZipEntries) + " a lookup walks";
  }
  if (entries * ZipUtils::kLeastDirectoryRecordBytes > archiveSize) {
    return "has a directory that names more entries (" + std::to_string(entries) + ") than its " +
           std::to_string(archiveSize) + " bytes can hold";
  }
  return std::string();
}

// The archive as minizip reads it, through a buffer of its own: a walk of
// the directory reads each field of a record apart and seeks past every
// block of its extra field, and stdio makes a system call of each seek
// (about 1.6 us: 64 MB of empty 4-byte blocks took 53 s). Here a seek only
// moves the position, and reads cost a copy until they leave the buffer.
struct ArchiveFile {
  static constexpr size_t kBufferBytes = 64 * 1024;
  int fd = -1;
  uint64_t size = 0;
  uint64_t position = 0;
  uint64_t bufferStart = 0;
  size_t buffered = 0;
  bool failed = false;
  std::vector<unsigned char> buffer = std::vector<unsigned char>(kBufferBytes);
};

// The system's errors met while minizip opened the archive: its open says
// only that it failed, and closes the file before anyone could ask it why.
struct ArchiveErrors {
  int open = 0;
  int read = 0;
  // What the opened path turned out to be when no regular file.
  mode_t notRegular = 0;
};

voidpf archiveOpen(voidpf opaque, const void* path, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || path == nullptr) return nullptr;
  // Without waiting, should the path have become a named pipe since it was
  // looked at: its open blocks until a writer comes.
  const int fd = open(static_cast<const char*>(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    static_cast<ArchiveErrors*>(opaque)->open = errno;
    if (fd >= 0) close(fd);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    static_cast<ArchiveErrors*>(opaque)->notRegular = info.st_mode;
    close(fd);
    return nullptr;
  }
  auto* file = new ArchiveFile;
  file->fd = fd;
  file->size = static_cast<uint64_t>(info.st_size);
  return file;
}

uLong archiveRead(voidpf opaque, voidpf stream, void* into, uLong length) {
  auto* file = static_cast<ArchiveFile*>(stream);
  auto* out = static_cast<unsigned char*>(into);
  uLong done = 0;
  while (done < length && file->position < file->size) {
    const bool inBuffer = file->position >= file->bufferStart && file->position < file->bufferStart + file->buffered;
    if (!inBuffer) {
      const ssize_t got = pread(file->fd, file->buffer.data(), file->buffer.size(), off_t(file->position));
      if (got <= 0) {
        file->failed = got < 0;
        if (file->failed) static_cast<ArchiveErrors*>(opaque)->read = errno;
        break;
      }
      file->bufferStart = file->position;
      file->buffered = size_t(got);
    }
    const size_t at = size_t(file->position - file->bufferStart);
    const size_t step = std::min<uint64_t>(length - done, file->buffered - at);
    memcpy(out + done, file->buffer.data() + at, step);
    done += uLong(step);
    file->position += step;
  }
  return done;
}

uLong archiveWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T archiveTell(voidpf, voidpf stream) { return static_cast<ArchiveFile*>(stream)->position; }

long archiveSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* file = static_cast<ArchiveFile*>(stream);
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
    base = file->position;
  } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
    base = file->size;
  } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
    return -1;
  }
  if (offset > UINT64_MAX - base) return -1;
  file->position = base + offset;
  return 0;
}

int archiveClose(voidpf, voidpf stream) {
  auto* file = static_cast<ArchiveFile*>(stream);
  const int closed = close(file->fd);
  delete file;
  return closed;
}

int archiveError(voidpf, voidpf stream) { return static_cast<ArchiveFile*>(stream)->failed ? 1 : 0; }

unzFile openArchive(const std::string& path, ArchiveErrors* errors) {
  zlib_filefunc64_def functions{archiveOpen, archiveRead,  archiveWrite, archiveTell,
                                archiveSeek, archiveClose, archiveError, errors};
  return unzOpen2_64(path.c_str(), &functions);
}

// Why an archive that is there could not be opened, to read after "it".
std::string openRefusal(const ArchiveErrors& errors) {
  if (errors.notRegular != 0) return notRegularFileReason(errors.notRegular);
  if (errors.open != 0) return std::string("cannot be opened (") + strerror(errors.open) + ")";
  if (errors.read != 0) return std::string("cannot be read (") + strerror(errors.read) + ")";
  // minizip's open refuses without saying why: the end record it looks
  // for at the tail, and the directory that record names, are all it reads.
  return "is no zip archive that can be opened: it has no end record, or one naming a directory the file does "
         "not hold";
}

// Where a lookup by name ends.
enum class Lookup { FOUND, MISSING, REFUSED };

constexpr char kUnreadableRecord[] = "has a directory record that cannot be read";

// Walks the directory as minizip reads it, record by record, to the first
// record named `entryName`, which is left current. minizip walks an end
// record that counts 0xFFFF records until the records end, whatever it
// says: the walk itself is held, to kMaxZipEntries records and to
// kMaxZipDirectoryBytes of them, and `why` says which it passed. A record
// that cannot be read before the walk reaches the `counted` records (a
// directory offset pointing anywhere but at records) is damage, not a
// missing entry, and `why` says so too.
Lookup locateEntry(unzFile archive, uint64_t counted, const std::string& entryName, std::string* why) {
  std::vector<char> name(entryName.size() + 1);
  uint64_t records = 0;
  uint64_t bytes = 0;
  int err = unzGoToFirstFile(archive);
  for (; err == UNZ_OK; err = unzGoToNextFile(archive)) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(archive, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK) {
      *why = kUnreadableRecord;
      return Lookup::REFUSED;
    }
    bytes += ZipUtils::kLeastDirectoryRecordBytes + info.size_filename + info.size_file_extra + info.size_file_comment;
    if (++records > ZipUtils::kMaxZipEntries) {
      *why = "has a directory of more than " + std::to_string(ZipUtils::kMaxZipEntries) +
             " records, more than a lookup walks";
      return Lookup::REFUSED;
    }
    if (bytes > ZipUtils::kMaxZipDirectoryBytes) {
      *why = "has a directory of more than " + std::to_string(ZipUtils::kMaxZipDirectoryBytes) +
             " bytes of records, more than a lookup walks";
      return Lookup::REFUSED;
    }
    if (info.size_filename == entryName.size() && memcmp(name.data(), entryName.data(), entryName.size()) == 0) {
      return Lookup::FOUND;
    }
  }
  if (err != UNZ_END_OF_LIST_OF_FILE && records < counted) {
    *why = kUnreadableRecord;
    return Lookup::REFUSED;
  }
  return Lookup::MISSING;
}

int windowBitsOf(ZipUtils::StreamForm form) {
  switch (form) {
    case ZipUtils::StreamForm::ZLIB:
      return 15;
    case ZipUtils::StreamForm::RAW_DEFLATE:
      return -15;
    case ZipUtils::StreamForm::ZLIB_OR_GZIP:
      break;
  }
  // 15 window bits plus 32: zlib and gzip headers are both detected.
  return 15 + 32;
}

// The one inflate loop. `grows`: the buffer is malloc'd from the hint and
// doubles up to options.maxLength; else it is the caller's `buffer` of
// `bufferSize` bytes, which is the most output.
ZipUtils::Inflated inflatePieces(const unsigned char* in, size_t inLength, const ZipUtils::InflateOptions& options,
                                 unsigned char* buffer, size_t bufferSize, bool grows) {
  using ZipUtils::Inflated;
  Inflated result;
  const size_t most = grows ? options.maxLength : bufferSize;
  if (in == nullptr && inLength > 0) {
    result.code = Z_DATA_ERROR;
    return result;
  }
  if (grows) {
    bufferSize = std::max<size_t>(std::min(options.hint, most), 1);
    buffer = static_cast<unsigned char*>(malloc(bufferSize));
    if (buffer == nullptr) {
      result.code = Z_MEM_ERROR;
      return result;
    }
  }
  z_stream stream{};
  int code = inflateInit2(&stream, windowBitsOf(options.form));
  if (code != Z_OK) {
    if (grows) free(buffer);
    result.code = code;
    return result;
  }

  // One byte past the most output tells a stream that ends right at it
  // from one that goes on.
  unsigned char beyond = 0;
  uint64_t consumed = 0;
  size_t produced = 0;
  for (bool first = true;; first = false) {
    if (!first && options.betweenPieces && !options.betweenPieces()) {
      code = ZipUtils::kStopped;
      break;
    }
    if (produced == bufferSize && produced < most) {
      const size_t grownSize = bufferSize > most / 2 ? most : bufferSize * 2;
      unsigned char* grown = static_cast<unsigned char*>(realloc(buffer, grownSize));
      if (grown == nullptr) {
        code = Z_MEM_ERROR;
        break;
      }
      buffer = grown;
      bufferSize = grownSize;
    }
    const bool past = produced >= most;
    unsigned char* to = past ? &beyond : buffer + produced;
    const size_t room = past ? 1 : std::min(std::min(bufferSize, most) - produced, ZipUtils::kPieceOutBytes);
    // No more input than the rule allows and one byte: the byte that
    // passes it is the last one taken.
    const uint64_t allowed = ZipUtils::mostCompressedBytes(produced) + 1 - consumed;
    const size_t feed = static_cast<size_t>(std::min<uint64_t>({inLength - consumed, ZipUtils::kPieceInBytes, allowed}));
    stream.next_in = const_cast<unsigned char*>(in + consumed);
    stream.avail_in = static_cast<uInt>(feed);
    stream.next_out = to;
    stream.avail_out = static_cast<uInt>(room);
    const int err = inflate(&stream, Z_NO_FLUSH);
    consumed += feed - stream.avail_in;
    const size_t gave = room - stream.avail_out;
    if (past && gave > 0) {
      code = ZipUtils::kOverLimit;
      break;
    }
    produced += gave;
    if (consumed > ZipUtils::mostCompressedBytes(produced)) {
      code = ZipUtils::kPadded;
      break;
    }
    if (err == Z_STREAM_END) {
      code = Z_OK;
      break;
    }
    // Z_BUF_ERROR: no progress with room to write, so no input is left
    // before the end marker: the stream was cut short.
    if (err != Z_OK) {
      code = err == Z_NEED_DICT ? Z_DATA_ERROR : err;
      break;
    }
  }
  inflateEnd(&stream);

  result.code = code;
  result.consumed = consumed;
  result.produced = produced;
  if (code == Z_OK) {
    result.length = produced;
    if (grows) result.data = buffer;
  } else if (grows) {
    free(buffer);
  }
  return result;
}

}  // namespace zip_utils_detail

namespace ZipUtils {

Inflated inflateStream(const unsigned char* in, size_t inLength, const InflateOptions& options) {
  return zip_utils_detail::inflatePieces(in, inLength, options, nullptr, 0, true);
}

Inflated inflateStreamInto(const unsigned char* in, size_t inLength, const InflateOptions& options,
                           unsigned char* into, size_t capacity) {
  if (into == nullptr && capacity > 0) {
    Inflated result;
    result.code = Z_MEM_ERROR;
    return result;
  }
  return zip_utils_detail::inflatePieces(in, inLength, options, into, capacity, false);
}

std::string refusalReason(const Inflated& result, size_t maxLength, const std::string& stream) {
  switch (result.code) {
    case kPadded:
      return "has a " + stream + " past the budget of " + std::to_string(mostCompressedBytes(result.produced)) +
             " bytes its output allows (" + std::to_string(kCompressedFactor) + " x the " +
             std::to_string(result.produced) + " bytes it gave + " + std::to_string(kCompressedSlackBytes) + ")";
    case kOverLimit:
      return "unpacks to more than the budget of " + std::to_string(maxLength) + " bytes";
    case kStopped:
      return "was stopped while it unpacked";
    case Z_BUF_ERROR:
      return "has a " + stream + " that is cut short";
    case Z_MEM_ERROR:
      return "ran out of memory while it unpacked";
    default:
      return "has a " + stream + " that is damaged";
  }
}

int inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                          ssize_t* outLength, ssize_t hint, ssize_t maxLength) {
  *out = nullptr;
  *outLength = 0;
  if (in == nullptr || inLength < 0 || maxLength < 0) return Z_DATA_ERROR;
  InflateOptions options;
  options.maxLength = static_cast<size_t>(maxLength);
  options.hint = hint > 0 ? static_cast<size_t>(hint) : 1;
  const Inflated result = inflateStream(in, static_cast<size_t>(inLength), options);
  *out = result.data;
  *outLength = static_cast<ssize_t>(result.length);
  return result.code;
}

ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                              ssize_t hint, ssize_t maxLength) {
  ssize_t outLength = 0;
  if (inflateMemoryWithHint(in, inLength, out, &outLength, hint, maxLength) != Z_OK) {
    free(*out);
    *out = nullptr;
    return 0;
  }
  return outLength;
}

ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t maxLength) {
  return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint, maxLength);
}

int inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                          ssize_t* outLength, ssize_t hint) {
  const int err = inflateMemoryWithHint(in, inLength, out, outLength, hint, kDefaultMaxInflateLength);
  return err == kOverLimit ? Z_MEM_ERROR : err;
}

ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t hint) {
  return inflateMemoryWithHint(in, inLength, out, hint, kDefaultMaxInflateLength);
}

ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out) {
  return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint, kDefaultMaxInflateLength);
}

bool isKTZBuffer(const unsigned char* buffer, ssize_t length) {
  return buffer != nullptr && length >= zip_utils_detail::kKTZHeaderSize && buffer[0] == 'K' &&
         buffer[1] == 'T' && buffer[2] == 'Z' && (buffer[3] == '!' || buffer[3] == 'p');
}

bool isGZipBuffer(const unsigned char* buffer, ssize_t length) {
  return buffer != nullptr && length >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

std::vector<unsigned char> inflateHead(const unsigned char* in, size_t inLength, size_t headLength) {
  std::vector<unsigned char> head(headLength);
  z_stream stream{};
  stream.next_in = const_cast<unsigned char*>(in);
  stream.avail_in = static_cast<uInt>(std::min<size_t>(inLength, UINT_MAX));
  stream.next_out = head.data();
  stream.avail_out = static_cast<uInt>(head.size());
  // 15 + 32: either header, detected.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return {};
  int err = Z_OK;
  while (err == Z_OK && stream.avail_out != 0) err = inflate(&stream, Z_SYNC_FLUSH);
  head.resize(err == Z_OK || err == Z_STREAM_END || err == Z_BUF_ERROR ? stream.total_out : 0);
  inflateEnd(&stream);
  return head;
}

namespace {

// The header's signature, version and compression type. A header refused here
// leaves the caller's out buffer as it was.
bool acceptsKTZHeader(const unsigned char* buffer, size_t length) {
  using namespace zip_utils_detail;
  // Shorter than its header: nothing to read the fields from.
  if (length > SSIZE_MAX || !isKTZBuffer(buffer, static_cast<ssize_t>(length))) return false;
  const uint16_t compressionType = readBigEndian16(buffer + 4);
  const uint16_t version = readBigEndian16(buffer + 6);
  if (compressionType != 0) return false;
  // "KTZp": the body is enciphered with a key the application would have to
  // supply. None is ever supplied, so the container cannot be read.
  return buffer[3] == '!' && version <= 2;
}

}  // namespace

Inflated inflateKTZ(const unsigned char* buffer, size_t length, const InflateOptions& options) {
  using namespace zip_utils_detail;
  Inflated result;
  result.code = Z_DATA_ERROR;
  if (!acceptsKTZHeader(buffer, length)) return result;

  const uint32_t declared = readBigEndian32(buffer + 12);
  const uint64_t bodyLength = length - kKTZHeaderSize;
  if (declared > plausibleInflatedSize(bodyLength)) return result;
  if (declared > options.maxLength) {
    result.code = kOverLimit;
    return result;
  }

  unsigned char* data = static_cast<unsigned char*>(malloc(declared > 0 ? declared : 1));
  if (data == nullptr) {
    result.code = Z_MEM_ERROR;
    return result;
  }
  InflateOptions zlib = options;
  zlib.form = StreamForm::ZLIB;
  result = inflateStreamInto(buffer + kKTZHeaderSize, bodyLength, zlib, data, declared);
  // A body that unpacks to fewer bytes than declared would leave the tail of
  // the buffer uninitialised; one that goes on is not the declared picture.
  if (result.code == kOverLimit || (result.code == Z_OK && result.length != declared)) result.code = Z_DATA_ERROR;
  if (result.code != Z_OK) {
    free(data);
    return result;
  }
  result.data = data;
  return result;
}

int inflateKTZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out, ssize_t maxLength) {
  if (buffer == nullptr || length < 0 || maxLength < 0) return -1;
  if (!acceptsKTZHeader(buffer, static_cast<size_t>(length))) return -1;
  // Past the header, every failure leaves the out buffer null.
  *out = nullptr;
  InflateOptions options;
  options.maxLength = static_cast<size_t>(maxLength);
  const Inflated result = inflateKTZ(buffer, static_cast<size_t>(length), options);
  if (result.code == kOverLimit || result.code == kPadded) return result.code;
  if (result.code != Z_OK) return -1;
  *out = result.data;
  return static_cast<int>(result.length);
}

int inflateKTZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out) {
  const int result = inflateKTZBuffer(buffer, length, out, kDefaultMaxInflateLength);
  return result < 0 ? -1 : result;
}

unsigned char* readZipEntry(const std::string& archivePath, const std::string& entryName, ssize_t* size,
                            std::string* why, uint64_t maxLength) {
  using namespace zip_utils_detail;
  *size = 0;
  std::string refusal;
  if (archivePath.empty()) return nullptr;
  struct stat archiveInfo;
  if (stat(archivePath.c_str(), &archiveInfo) != 0) return nullptr;
  // Refused before it is opened, as every read by path refuses it.
  if (!S_ISREG(archiveInfo.st_mode)) {
    if (why != nullptr) *why = notRegularFileReason(archiveInfo.st_mode);
    return nullptr;
  }
  const uint64_t archiveSize = static_cast<uint64_t>(archiveInfo.st_size);
  ArchiveErrors errors;
  unzFile archive = openArchive(archivePath, &errors);
  if (archive == nullptr) {
    // Gone since it was seen: missing, as above.
    if (why != nullptr && errors.open != ENOENT) *why = openRefusal(errors);
    return nullptr;
  }

  unsigned char* buffer = nullptr;
  unsigned char* packed = nullptr;
  do {
    // A lookup by name reads every record before the one it finds: a
    // directory that counts more than a walk may read is refused before
    // it starts, and the walk is held to what it reads.
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) break;
    refusal = directoryRefusal(global.number_entry, archiveSize);
    if (!refusal.empty()) break;
    // Case-sensitive comparison.
    if (locateEntry(archive, global.number_entry, entryName, &refusal) != Lookup::FOUND) break;
    char name[260];
    unz_file_info info;
    if (unzGetCurrentFileInfo(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) {
      refusal = "has an entry header that cannot be read";
      break;
    }
    // An entry cannot be larger than its archive, nor unpack to more than
    // deflate allows; sizes beyond that come from a damaged or hostile file.
    if (info.compressed_size > archiveSize || info.uncompressed_size > INT_MAX ||
        info.uncompressed_size > plausibleInflatedSize(info.compressed_size)) {
      refusal = "has an entry whose sizes its archive cannot hold";
      break;
    }
    // Its output is held to what the caller takes, before anything is made.
    if (info.uncompressed_size > maxLength) {
      refusal = "has an entry of " + std::to_string(info.uncompressed_size) + " bytes, more than the " +
                std::to_string(maxLength) + " its reader takes";
      break;
    }
    // Read as stored, so that the inflate is the engine's own and held to
    // what it yields.
    int method = 0;
    int level = 0;
    if ((info.flag & 1) != 0 || unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) {
      refusal = "has an entry that is enciphered or cannot be opened";
      break;
    }
    const size_t expected = static_cast<size_t>(info.uncompressed_size);
    const size_t stored = static_cast<size_t>(info.compressed_size);
    Inflated result;
    if (method != 0 && method != Z_DEFLATED) {
      refusal = "has an entry packed by a method other than deflate";
    } else if (method == Z_DEFLATED && stored > mostCompressedBytes(expected)) {
      // Its header already says the stream is longer than its output allows.
      result.code = kPadded;
      result.produced = expected;
      refusal = refusalReason(result, expected);
    } else if (method == 0 && stored != expected) {
      refusal = "has a stored entry whose two sizes differ";
    } else {
      packed = static_cast<unsigned char*>(malloc(stored > 0 ? stored : 1));
      size_t read = 0;
      while (packed != nullptr && read < stored) {
        const unsigned step = static_cast<unsigned>(std::min<size_t>(stored - read, 1u << 30));
        const int got = unzReadCurrentFile(archive, packed + read, step);
        if (got <= 0) break;
        read += static_cast<size_t>(got);
      }
      if (packed == nullptr || read != stored) {
        refusal = "has an entry shorter than its header says";
      } else if (method == 0) {
        buffer = packed;
        packed = nullptr;
      } else {
        buffer = static_cast<unsigned char*>(malloc(expected > 0 ? expected : 1));
        InflateOptions options;
        options.form = StreamForm::RAW_DEFLATE;
        result = buffer != nullptr ? inflateStreamInto(packed, stored, options, buffer, expected) : Inflated{};
        if (buffer == nullptr) {
          refusal = "ran out of memory while it unpacked";
        } else if (result.code != Z_OK) {
          refusal = refusalReason(result, expected);
        } else if (result.length != expected) {
          refusal = "has an entry that unpacks to fewer bytes than its header says";
        }
      }
      // Checked here: minizip checks no CRC of an entry read as stored.
      if (refusal.empty() &&
          crc32(crc32(0, nullptr, 0), buffer, static_cast<uInt>(expected)) != static_cast<uLong>(info.crc)) {
        refusal = "has an entry whose checksum does not match";
      }
    }
    unzCloseCurrentFile(archive);
    if (!refusal.empty()) {
      free(buffer);
      buffer = nullptr;
      break;
    }
    *size = static_cast<ssize_t>(expected);
  } while (false);

  free(packed);
  unzClose(archive);
  if (why != nullptr) *why = refusal;
  return buffer;
}

}  // namespace ZipUtils

}  // namespace kite
