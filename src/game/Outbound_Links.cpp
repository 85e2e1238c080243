#include "game/Outbound_Links.h"

#include <cctype>

#include "engine/platform/platform.h"

#ifndef RIMSHOT_GAME_PAGE
#define RIMSHOT_GAME_PAGE ""
#endif
#ifndef RIMSHOT_MAKER_PAGE
#define RIMSHOT_MAKER_PAGE ""
#endif

namespace rimshot::links {

std::string_view Game_Page_Setting() { return RIMSHOT_GAME_PAGE; }
std::string_view Maker_Page_Setting() { return RIMSHOT_MAKER_PAGE; }

namespace {

bool host_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '.' || c == '-';
}

}  // namespace

bool Is_Valid(std::string_view url) {
    // The platform's own rule first (https, a host, no blanks or control characters), which
    // every opener applies again.
    if (!engine::is_openable_url(url)) return false;
    for (char c : url)
        if (c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`') return false;
    const std::string_view rest = url.substr(8);  // after "https://"
    const size_t end = rest.find_first_of("/?#");
    std::string_view host = rest.substr(0, end);
    if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
        const std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        host = host.substr(0, colon);
    }
    // No user name in front of the host ("https://shop@elsewhere"), no empty labels.
    if (host.empty() || host.front() == '.' || host.back() == '.' || host.find("..") != std::string_view::npos)
        return false;
    for (char c : host)
        if (!host_char(c)) return false;
    return true;
}

}  // namespace rimshot::links
