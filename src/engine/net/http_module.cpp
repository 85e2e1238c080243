// The HTTP module: cpp-httplib (and the TLS and compression libraries it brings) behind the C
// table of http_module.h. Built as its own loadable file, rimshot-http.so, so that a game that
// never talks to a server never loads any of it.
#include "engine/net/http_module.h"

#include <httplib.h>

#include <exception>
#include <string>

namespace {

void talk(const RimshotHttpRequest* req, RimshotHttpAnswer* out) {
    out->status = 0;
    try {
        auto send = [&](auto& client) {
            client.set_connection_timeout(req->connect_seconds, 0);
            client.set_read_timeout(req->answer_seconds, 0);
            client.set_write_timeout(req->answer_seconds, 0);
            httplib::Result r = std::string(req->method) == "POST"
                                    ? client.Post(req->target, req->body, req->body_bytes, "application/json")
                                    : client.Get(req->target);
            if (r) {
                out->status = r->status;
                out->put_body(out->sink, r->body.data(), r->body.size());
            } else {
                out->put_error(out->sink, httplib::to_string(r.error()).c_str());
            }
        };
        if (req->https) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
            httplib::SSLClient c(req->host, req->port);
            send(c);
#else
            out->put_error(out->sink, "this build speaks no https");
#endif
        } else {
            httplib::Client c(req->host, req->port);
            send(c);
        }
    } catch (const std::exception& e) {
        out->status = 0;
        out->put_error(out->sink, e.what());
    } catch (...) {
        out->status = 0;
        out->put_error(out->sink, "the request failed");
    }
}

const RimshotHttpModule kTable = {engine::kHttpModuleVersion, sizeof(RimshotHttpModule), talk};

}  // namespace

extern "C" __attribute__((visibility("default"))) const RimshotHttpModule* rimshot_http_module_v1(void) {
    return &kTable;
}
