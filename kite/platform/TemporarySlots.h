#pragma once
// The few fixed names a file's save writes under before it replaces the
// file: "<name>.tmp.slot00" to "<name>.tmp.slot03", beside it.
//
// A save finds its own file's slots by name, never by reading the folder,
// so it costs the same however many files the folder holds. A slot's name
// only ever leads to a file its save has locked, and a save's file has one
// name at all times: a save makes its temporary under a random name of its
// own (or unnamed, then links it there), locks it, and only then renames it
// to a free slot's name, by a rename that never replaces a name (or, where
// the folder has none, a rename made while the save holds the folder's
// lock and finds the name free). A rename keeps the file the lock was
// taken on: file systems that give each name a node of its own (FUSE ones
// such as bindfs or sshfs) show a lock only through the name it was taken
// by, so a save never trusts a lock through a second name, and never makes
// one. So a slot no one holds locked was left by a save that died, and is
// removed, whatever its permissions; one that is locked is a live save's,
// and is never written to nor removed. A name whose file has other names
// is no save's: it is only unlinked, and the file's mode, content and lock
// are left as they are. Whatever else stands at a slot's name (a symbolic
// link, a folder) is left alone.
#include <string>
#include <vector>

namespace kite {
namespace temporary_slots {

constexpr int kSlots = 4;

// "<name>.tmp.slot0N".
std::string slotName(const std::string& name, int slot);

// Whether `entry` is a temporary of a save of `name`: "<name>.tmp." and six
// letters or digits (a slot, or the random name a save starts under).
bool isTemporaryOf(const std::string& name, const char* entry);

// What a save found at one of its slots.
enum class Found {
  kNothing,      // no name there (any more)
  kRemoved,      // a slot a dead save left, now removed
  kLiveSave,     // a slot another save holds
  kNoTemporary,  // a link, a folder or anything else that is left alone
};

// Looks at `entry` in the folder and removes it when no live save holds
// it. It says nothing: the caller names what it removed in one line.
Found removeIfLeft(int folder, const char* entry);

// The one line naming the files a save or a sweep removed; none, nothing.
void logRemoved(const std::string& folderPath, const std::vector<std::string>& entries);

// Where unnamed files cannot be made: makes a file of `name`'s temporaries
// under a random name (owner read and write only), locked, with its name in
// `entry`. Saves never look at such names; only the sweep at opening
// removes one, left by a save killed before it took a slot. The
// descriptor, or -1 with errno set.
int createOwn(int folder, const std::string& name, std::string* entry);

// Gives the unnamed file `fd`, which the caller holds locked, a random name
// of `name`'s temporaries, in `entry`, once it has seen that the lock is
// seen through that name as other saves look at it. False, with no name
// left, when the folder takes no link or the lock is not seen there.
bool nameUnnamed(int folder, const std::string& name, int fd, std::string* entry);

// Gives the file `entry`, which the caller holds locked, the first slot of
// `name` no live save holds, never replacing a name, and removes the slots
// dead saves left. The slot taken, -1 when live saves hold every slot
// (`entry` stays), or -2 with errno set when the folder takes no rename.
int moveToSlot(int folder, const std::string& folderPath, const std::string& name, const std::string& entry);

// How a save names its temporary where unnamed files cannot be made, in
// the order it tries them.
enum class Naming { kRenameWithoutReplacing, kRenameUnderFolderLock };

namespace detail {
// Makes saves skip the ways of naming before `first`, as folders that
// refuse them do: tests show each way on any file system.
void startNamingWith(Naming first);
}  // namespace detail

}  // namespace temporary_slots
}  // namespace kite
