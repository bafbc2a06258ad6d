#pragma once
// One pending or running for-each loop over the objects of one type that actions collected
// under a loop name. The run keeps the records in creation order; a record keeps its address
// while objects are added, so the references to the running loops stay valid.

#include <cstdint>
#include <string>
#include <vector>

class CObject;

struct tagForEach {
    // Object-info handle of the objects' type, or the qualifier (negative) that collected them.
    int16_t oi = 0;
    // -1 while the loop has not started; the position of the current object while it runs.
    int32_t index = -1;
    std::string name;  // upper case
    // Asks the runner to leave the loop after the current object.
    bool stop = false;
    std::vector<CObject*> objects;  // not owned, in the order they were added

    int32_t count() const { return static_cast<int32_t>(objects.size()); }
};
