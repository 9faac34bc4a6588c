// Must not compile: a code table holding a value twice. Built only by the
// tests that expect the build to fail (see CMakeLists.txt).
#include "constants.h"

#if defined(DUPLICATE_COMMAND_CODE)
#define CODES_WITH_DUPLICATE(X) TRELLUNE_COMMAND_CODES(X) X(appStartAgain, 1)
#elif defined(DUPLICATE_RESPONSE_CODE)
#define CODES_WITH_DUPLICATE(X) TRELLUNE_RESPONSE_CODES(X) X(okAgain, 0)
#else
#define CODES_WITH_DUPLICATE(X) TRELLUNE_PUSH_CODES(X) X(contactsFullAgain, 144)
#endif

namespace Constants {
TRELLUNE_CODE_TABLE(CodesWithDuplicate, codesWithDuplicate, CODES_WITH_DUPLICATE)
} // namespace Constants
