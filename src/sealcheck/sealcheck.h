/* Public interface of libsealcheck. */
#ifndef KRLOG_SEALCHECK_SEALCHECK_H
#define KRLOG_SEALCHECK_SEALCHECK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Fixed place of the public key that sealed tables must be signed with. */
#define SEALCHECK_TRUSTED_KEY_PATH "/etc/opt/orv/kr3/sealcheck/trusted_key.pub"

/* Checks the sealed file at `path` against `identifier`, `tag` and the
 * trusted key and, only when every check passes, writes the file's content
 * unchanged to standard output. Otherwise nothing reaches standard output and
 * one short reason goes to standard error. Returns 0 when the content was
 * written, 1 otherwise. */
int orvsig_off2stdout(uint32_t identifier, const char* tag, const char* path);

#ifdef __cplusplus
}
#endif

#endif
