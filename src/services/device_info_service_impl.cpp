/*
 * Answers with a fixed text, asking nothing of the system.
 */
#include "services/device_info_service_impl.h"

QCoro::Task<QString> DeviceInfoServiceImpl::getManufacturer() { co_return QStringLiteral("unknown"); }
