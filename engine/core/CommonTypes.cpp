// HashString and the deleter helpers are inline in the header; this unit
// keeps the header's definitions checked on their own.
#include "engine/core/CommonTypes.h"
