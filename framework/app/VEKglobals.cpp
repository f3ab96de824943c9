#include "framework/app/VEKglobals.h"

#include <type_traits>

namespace VEK {

static_assert(std::is_trivial_v<VEKglobals>, "the record must need no constructor");

// Zero-initialised static storage: every member is null before the program
// fills the record.
VEKglobals gVEK;

} // namespace VEK
