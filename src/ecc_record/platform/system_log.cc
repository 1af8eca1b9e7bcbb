/*
 * Opens and closes the system log around each message, so no connection is held between warnings.
 */
#include "ecc_record/platform/system_log.h"

#include <syslog.h>

#include <string>

namespace krlog::ecc_record {

void sendSystemWarning(std::string_view text) {
  // The copy adds the terminating NUL that %s needs and a string_view may lack.
  const std::string message(text);
  ::openlog("krlog_ecc_record", LOG_NDELAY, LOG_DAEMON);
  ::syslog(LOG_DAEMON | LOG_WARNING, "%s", message.c_str());
  ::closelog();
}

}  // namespace krlog::ecc_record
