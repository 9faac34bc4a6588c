/*
 * Answers with a constant false, without waiting for anything.
 */
#include "utils/platform_util.h"

QCoro::Task<bool> PlatformUtil::isIpad() { co_return false; }
