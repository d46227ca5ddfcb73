#pragma once
#include <string>
#include <vector>

struct sockaddr;

// Whether an interface address is worth telling a friend who wants to join:
// an IPv4 or IPv6 address that is not loopback, not unspecified and (IPv6)
// not link-local, which would need the interface's name to be reached.
// Null or another family: false.
bool shareableAddress(const sockaddr* address);

// The address as text ("192.168.1.20", "2001:db8::5"); empty for one that is
// not IPv4 or IPv6.
std::string addressText(const sockaddr* address);

// This machine's shareable addresses (getifaddrs), IPv4 first, each once;
// empty when the system cannot list them.
std::vector<std::string> localAddresses();
