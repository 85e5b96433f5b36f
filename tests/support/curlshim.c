/* Preloaded (LD_PRELOAD) into a child process of a test, never into the
 * test runner itself:
 *
 * - With VP_SHIM_RESOLVING=<file>, getaddrinfo creates that file, then
 *   takes kResolveSeconds and finds nothing: a name server that does not
 *   answer. libcurl's resolver thread sits in it meanwhile.
 * - With VP_SHIM_REFUSE_OPTION=<number>, curl_easy_setopt refuses that
 *   option as a libcurl without it does (CURLE_UNKNOWN_OPTION).
 *
 * Without them both calls pass straight on to the real ones. */
#define _GNU_SOURCE
/* curl.h otherwise makes curl_easy_setopt a macro that checks types. */
#define CURL_DISABLE_TYPECHECK

#include <curl/curl.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <stdarg.h>
#include <stdlib.h>
#include <unistd.h>

/* Far longer than any abort may take. */
static const unsigned kResolveSeconds = 8;

int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints, struct addrinfo **result)
{
    const char *mark = getenv("VP_SHIM_RESOLVING");
    if (mark == NULL) {
        int (*real)(const char *, const char *, const struct addrinfo *, struct addrinfo **) =
            (int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **))dlsym(RTLD_NEXT,
                                                                                                 "getaddrinfo");
        return real(node, service, hints, result);
    }
    const int file = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (file >= 0)
        close(file);
    /* sleep() may end early on a signal; the rest is slept too. */
    unsigned left = kResolveSeconds;
    while (left > 0)
        left = sleep(left);
    return EAI_AGAIN;
}

CURLcode curl_easy_setopt(CURL *handle, CURLoption option, ...)
{
    const char *refused = getenv("VP_SHIM_REFUSE_OPTION");
    if (refused != NULL && atol(refused) == (long)option)
        return CURLE_UNKNOWN_OPTION;
    CURLcode (*real)(CURL *, CURLoption, ...) = (CURLcode(*)(CURL *, CURLoption, ...))dlsym(RTLD_NEXT,
                                                                                            "curl_easy_setopt");
    /* The option's number tells the type of its one argument, as libcurl
     * reads it. */
    va_list arguments;
    va_start(arguments, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = real(handle, option, va_arg(arguments, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        code = real(handle, option, va_arg(arguments, curl_off_t));
    else
        code = real(handle, option, va_arg(arguments, void *));
    va_end(arguments);
    return code;
}
