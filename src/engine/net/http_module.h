#pragma once
// What the game and its HTTP module (rimshot-http.so, loaded on the first request) share: plain C
// types only, so that nothing of either side's C++ crosses between them. The module exports one
// function, kHttpModuleEntry, which hands back its table of calls; a change to any of these
// types is a new version, with a new entry name, so an old module is never taken for a new one.
#include <cstddef>

extern "C" {

/// One request, as the module's talk() reads it. Every string is NUL-terminated and stays
/// valid for the call.
struct RimshotHttpRequest {
    int https;           ///< 1: https, 0: http
    const char* host;    ///< a host name or an IPv6 address without brackets
    int port;            ///< 1..65535
    const char* method;  ///< "GET" or "POST"
    const char* target;  ///< the path (and query) on the server
    const char* body;    ///< a POST's body, sent as application/json
    size_t body_bytes;
    int connect_seconds;  ///< bounds on connecting and on each read or write
    int answer_seconds;
};

/// Where the module puts what came back: the server's status (0 when no answer came) and,
/// through the caller's functions, the body or what went wrong.
struct RimshotHttpAnswer {
    int status;
    void* sink;  ///< the caller's, handed back to put_body and put_error
    void (*put_body)(void* sink, const char* bytes, size_t n);
    void (*put_error)(void* sink, const char* text);
};

struct RimshotHttpModule {
    unsigned version;   ///< kHttpModuleVersion
    size_t table_size;  ///< sizeof(RimshotHttpModule) as the module was built
    /// Sends one request and waits for its answer (one call at a time, on the caller's thread).
    void (*talk)(const RimshotHttpRequest* request, RimshotHttpAnswer* answer);
};

typedef const RimshotHttpModule* (*RimshotHttpModuleEntry)(void);
}

namespace engine {
inline constexpr unsigned kHttpModuleVersion = 1;
inline constexpr const char* kHttpModuleEntry = "rimshot_http_module_v1";
/// The module's file name, beside the program (a build folder) or in PREFIX/lib/ARCH/rimshot.
inline constexpr const char* kHttpModuleFile = "rimshot-http.so";
}  // namespace engine
