#pragma once
// The few fixed names a file's save writes under before it replaces the
// file: "<name>.tmp.slot00" to "<name>.tmp.slot03", beside it.
//
// A save finds its own file's slots by name, never by reading the folder,
// so it costs the same however many files the folder holds. A slot's name
// only ever leads to a file its save has locked: a save makes its temporary
// unnamed, or under a random name of its own, locks it, and only then
// gives it a free slot's name, by a link or a rename that never replaces a
// name (or, where the folder has neither, a rename made while the save
// holds the folder's lock and finds the name free). So a slot no one holds locked was left by a save that died, and is
// removed, whatever its permissions; one that is locked is a live save's,
// and is never written to nor removed. Whatever else stands at a slot's
// name (a link, a folder) is never written through.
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

// Links the unnamed, locked temporary `fd` at the first slot of `name` no
// live save holds, and removes the slots dead saves left. The slot taken,
// -1 when live saves hold every slot, or -2 with errno set when the folder
// takes no link at all.
int linkAtSlot(int folder, const std::string& folderPath, const std::string& name, int fd);

// Where unnamed files cannot be made: makes a file of `name`'s temporaries
// under a random name (owner read and write only), locked, with its name in
// `entry`. Saves never look at such names; only the sweep at opening
// removes one, left by a save killed before it took a slot. The
// descriptor, or -1 with errno set.
int createOwn(int folder, const std::string& name, std::string* entry);

// Gives the file `entry`, which the caller holds locked, the first slot of
// `name` no live save holds, never replacing a name, and removes the slots
// dead saves left. The slot taken, -1 when live saves hold every slot
// (`entry` stays), or -2 with errno set when the folder takes no rename.
int moveToSlot(int folder, const std::string& folderPath, const std::string& name, const std::string& entry);

// How a save names its temporary where unnamed files cannot be made, in
// the order it tries them.
enum class Naming { kRenameWithoutReplacing, kLink, kRenameUnderFolderLock };

namespace detail {
// Makes saves skip the ways of naming before `first`, as folders that
// refuse them do: tests show each way on any file system.
void startNamingWith(Naming first);
}  // namespace detail

}  // namespace temporary_slots
}  // namespace kite
