#pragma once
// The few fixed names a file's save writes under before it replaces the
// file: "<name>.tmp.slot00" to "<name>.tmp.slot03", beside it.
//
// A save finds its own file's slots by name, never by reading the folder,
// so it costs the same however many files the folder holds. A slot's name
// only ever leads to a file its save has locked: a save makes its temporary
// unnamed, locks it, then links it at a free slot (a link never replaces a
// name, nor follows one); where the file system keeps no unnamed files, it
// creates the slot with no permissions and gives them once it holds the
// lock. So a slot that can be locked, and has permissions, was left by a
// save that died, and is removed; one that cannot is a live save's, and is
// never waited for. Whatever else stands at a slot's name (a link, a
// folder) is never written through.
#include <string>

namespace kite {
namespace temporary_slots {

constexpr int kSlots = 4;

// "<name>.tmp.slot0N".
std::string slotName(const std::string& name, int slot);

// Whether `entry` is a temporary of a save of `name`: "<name>.tmp." and six
// letters or digits (a slot, or a random name older saves gave).
bool isTemporaryOf(const std::string& name, const char* entry);

// What a save found at one of its slots.
enum class Found {
  kNothing,      // no name there (any more)
  kRemoved,      // a slot a dead save left, now removed (and logged)
  kLiveSave,     // a slot another save holds, or is still making
  kNoTemporary,  // a link, a folder or anything else that is left alone
};

// Looks at `entry` in the folder and removes it, with one line naming it,
// when a save left it there.
Found removeIfLeft(int folder, const std::string& folderPath, const char* entry);

// Links the unnamed, locked temporary `fd` at the first slot of `name` no
// live save holds, and removes the slots dead saves left. The slot taken,
// -1 when live saves hold every slot, or -2 with errno set when the folder
// takes no link at all.
int linkAtSlot(int folder, const std::string& folderPath, const std::string& name, int fd);

// Where unnamed files cannot be made: creates, locks and opens the first
// slot of `name` no live save holds (owner read and write only), and
// removes the slots dead saves left. The descriptor, with the slot taken in
// `slot`; -1 when live saves hold every slot, or -2 with errno set when the
// folder takes no file.
int createAtSlot(int folder, const std::string& folderPath, const std::string& name, int* slot);

}  // namespace temporary_slots
}  // namespace kite
