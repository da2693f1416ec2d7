/*
 * Decides from the URL text and the local interface list whether a request is worth trying. A
 * server on this machine is answered first, because it needs no outside interface.
 */
#include "game/server/network_check.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <string>

namespace {

bool IsLocalHost(std::string_view url) {
    const size_t scheme = url.find("://");
    std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
    rest = rest.substr(0, rest.find('/'));
    // A bracketed IPv6 host is settled before the port is cut off, since its own colons would end
    // the name too early.
    if (!rest.empty() && rest.front() == '[') return rest.rfind("[::1]", 0) == 0;
    std::string_view host = rest.substr(0, rest.find(':'));
    return host == "localhost" || host.rfind("127.", 0) == 0;
}

}  // namespace

bool NetworkReachable(std::string_view serverUrl) {
    if (IsLocalHost(serverUrl)) return true;
    ifaddrs* list = nullptr;
    // Without the list we cannot tell: do not claim that the network is down.
    if (getifaddrs(&list) != 0) return true;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // An entry may have no address, so this is tested before the family is read.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
            !(a->ifa_flags & IFF_RUNNING))
            continue;
        up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
}
