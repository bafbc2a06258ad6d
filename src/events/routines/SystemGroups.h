#pragma once
// Group blocks switched on and off by the system actions: a block runs from a group-block start
// group to its matching end group, blocks nest, and a group is skipped by the event lists while
// it carries the inactive flag.

#include <optional>

#include "events/EventRecords.h"

class CEventProgram;

namespace sysgroups {

// The group-block start a record's first parameter refers to (a 32-bit offset from the
// parameter to the group); none when the offset does not land on a group-block start of the
// program.
std::optional<tagEVG> referencedBlock(CEventProgram& program, tagEVT record);
// Makes the block active (its groups run again, unless an enclosing block or a nested block of
// its own is inactive).
void activateBlock(tagEVG start);
// Makes the block and every block inside it inactive.
void deactivateBlock(tagEVG start);

}  // namespace sysgroups
