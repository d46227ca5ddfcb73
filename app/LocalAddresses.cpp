/*
 * Walks the system's interface list, drops addresses that are no use to another machine, and
 * returns the rest as text.
 */
#include "app/LocalAddresses.h"

#include <algorithm>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

bool shareableAddress(const sockaddr* address)
{
    if (address == nullptr)
        return false;
    if (address->sa_family == AF_INET) {
        const in_addr ip = reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
        const std::uint32_t host = ntohl(ip.s_addr);
        return host != INADDR_ANY && (host >> 24) != IN_LOOPBACKNET;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return !IN6_IS_ADDR_LOOPBACK(&ip) && !IN6_IS_ADDR_UNSPECIFIED(&ip) && !IN6_IS_ADDR_LINKLOCAL(&ip);
    }
    return false;
}

std::string addressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address == nullptr)
        return "";
    if (address->sa_family == AF_INET)
        return inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text)
                   ? text
                   : "";
    if (address->sa_family == AF_INET6)
        return inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text)
                   ? text
                   : "";
    return "";
}

std::vector<std::string> localAddresses()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    std::vector<std::string> four;
    std::vector<std::string> six;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr; it is skipped here, so the lines
        // below may read sa_family.
        if (!shareableAddress(entry->ifa_addr))
            continue;
        std::vector<std::string>& into = entry->ifa_addr->sa_family == AF_INET ? four : six;
        const std::string text = addressText(entry->ifa_addr);
        if (!text.empty() && std::find(into.begin(), into.end(), text) == into.end())
            into.push_back(text);
    }
    // The list must be given back to the system; the texts are copies and outlive it.
    freeifaddrs(list);
    four.insert(four.end(), six.begin(), six.end());
    return four;
}
