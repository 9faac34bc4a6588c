/*
 * Reads the stored bug reporting choice and drops the result.
 */
#include "manager/bugsnag_manager.h"

#include "preferences.h"
#include "preferences/bool_preference.h"

QCoro::Task<void> BugsnagManager::init() { co_await Preferences::isAutoBugReportingEnabled().get(); }
