// Host names and name resolution.
#include "platform/winsock.h"
#include "rt_test_util.h"

#include <cstring>
#include <string>

namespace {

// Each test gets a fresh working directory and a started Winsock, and any host-name or failure
// seam a test sets is reset in TearDown.
class WinsockResolveTest : public rt_test::WinsockStartedTest {
 protected:
  // Asking only for IPv4 stream TCP lets FirstAddress read the first entry as a sockaddr_in.
  static win::addrinfo Ipv4Hints() {
    win::addrinfo hints{};
    hints.ai_family = win::AF_INET;
    hints.ai_socktype = win::SOCK_STREAM;
    hints.ai_protocol = win::IPPROTO_TCP;
    return hints;
  }
  // The dotted text of the first address that the name resolves to.
  static std::string FirstAddress(const char* name, int* result) {
    const win::addrinfo hints = Ipv4Hints();
    win::addrinfo* list = nullptr;
    *result = win::getaddrinfo(name, nullptr, &hints, &list);
    // On failure or an empty list this gives an empty string and leaves the code in *result for
    // the caller to check.
    if (*result != 0 || list == nullptr) return {};
    EXPECT_EQ(list->ai_family, win::AF_INET);
    EXPECT_EQ(list->ai_addrlen, sizeof(win::sockaddr_in));
    win::sockaddr_in a{};
    std::memcpy(&a, list->ai_addr, sizeof a);
    // Dotted IPv4 text is at most 15 characters plus its NUL, so 22 bytes always suffice.
    char text[22] = {};
    const char* got = win::inet_ntop(win::AF_INET, &a.sin_addr, text, sizeof text);
    // The list is freed before returning, since the text was already copied into the local buffer.
    win::freeaddrinfo(list);
    return got != nullptr ? std::string(got) : std::string();
  }
};

TEST_F(WinsockResolveTest, NumericAndLocalNamesResolveToLoopback) {
  int result = -1;
  EXPECT_EQ(FirstAddress("127.0.0.1", &result), "127.0.0.1");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(FirstAddress("localhost", &result), "127.0.0.1");
  EXPECT_EQ(result, 0);
}

TEST_F(WinsockResolveTest, NameUnderTheReservedInvalidDomainIsNotFound) {
  for (const char* name : {"smtp.pelmora.invalid", "NO-SUCH-HOST.INVALID.", "invalid"}) {
    const win::addrinfo hints = Ipv4Hints();
    // The list starts non-null (pointing at itself), so the nullptr check below proves that a
    // failing getaddrinfo clears it.
    win::addrinfo* list = reinterpret_cast<win::addrinfo*>(&list);  // must be cleared
    EXPECT_EQ(win::getaddrinfo(name, nullptr, &hints, &list), win::WSAHOST_NOT_FOUND) << name;
    EXPECT_EQ(list, nullptr);
    // The last error is checked by its number as well as through the return constant.
    EXPECT_EQ(win::WSAGetLastError(), 11001);
  }
}

TEST_F(WinsockResolveTest, UnknownFamilyAndFlagsAreRefused) {
  win::addrinfo hints = Ipv4Hints();
  // 99 names no address family the layer knows.
  hints.ai_family = 99;
  win::addrinfo* list = nullptr;
  EXPECT_EQ(win::getaddrinfo("127.0.0.1", nullptr, &hints, &list), win::WSAEAFNOSUPPORT);
  hints = Ipv4Hints();
  // A flag the layer does not accept is refused with WSAEINVAL.
  hints.ai_flags = 0x40000;
  EXPECT_EQ(win::getaddrinfo("127.0.0.1", nullptr, &hints, &list), win::WSAEINVAL);
  // The hints still carry the refused flag, yet a null name gives host-not-found, so the missing
  // name is reported first.
  EXPECT_EQ(win::getaddrinfo(nullptr, nullptr, &hints, &list), win::WSAHOST_NOT_FOUND);
}

TEST_F(WinsockResolveTest, GethostnameGivesTheNameOrFailsAsTold) {
  char name[256] = {};
  ASSERT_EQ(win::gethostname(name, sizeof name), 0);
  EXPECT_GT(std::strlen(name), 0u);

  // One byte cannot hold any name plus its NUL; the untouched '#' shows that nothing is written on
  // failure.
  char tiny[1] = {'#'};
  EXPECT_EQ(win::gethostname(tiny, sizeof tiny), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAEFAULT);
  EXPECT_EQ(tiny[0], '#');

  seam::FailNextGethostname(win::WSAENETDOWN);
  EXPECT_EQ(win::gethostname(name, sizeof name), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAENETDOWN);
  EXPECT_EQ(win::gethostname(name, sizeof name), 0);  // only the next call fails
}

TEST_F(WinsockResolveTest, ATestsHostNameStandsForTheSystemsUntilReset) {
  char system[256] = {};
  ASSERT_EQ(win::gethostname(system, sizeof system), 0);

  seam::SetHostName("pelmora-test.invalid");
  char name[256] = {};
  ASSERT_EQ(win::gethostname(name, sizeof name), 0);
  EXPECT_STREQ(name, "pelmora-test.invalid");
  // The set name is 20 characters, so it needs 21 bytes with its NUL.
  char small[20] = {};  // one byte short of the name and its NUL
  EXPECT_EQ(win::gethostname(small, sizeof small), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAEFAULT);
  // The empty name, this computer, is the test's name too: it does not resolve.
  win::addrinfo* list = nullptr;
  EXPECT_EQ(win::getaddrinfo("", nullptr, nullptr, &list), win::WSAHOST_NOT_FOUND);
  EXPECT_EQ(list, nullptr);

  // A 300-character name comes back cut to 255 characters plus NUL rather than failing.
  seam::SetHostName(std::string(300, 'h'));
  ASSERT_EQ(win::gethostname(name, sizeof name), 0);
  EXPECT_EQ(std::string(name), std::string(255, 'h'));

  // The reset brings back the system's name captured at the start.
  seam::ResetRuntimeSeams();
  ASSERT_EQ(win::gethostname(name, sizeof name), 0);
  EXPECT_STREQ(name, system);
}

TEST_F(WinsockResolveTest, InetNtopNeedsRoomForTheTextAndItsNul) {
  win::in_addr a{};
  ASSERT_EQ(win::inet_pton(win::AF_INET, "192.0.2.33", &a), 1);
  char text[22];
  EXPECT_STREQ(win::inet_ntop(win::AF_INET, &a, text, 11), "192.0.2.33");
  EXPECT_EQ(win::inet_ntop(win::AF_INET, &a, text, 10), nullptr);
  EXPECT_EQ(win::WSAGetLastError(), win::WSA_INVALID_PARAMETER);
  EXPECT_EQ(win::inet_ntop(7, &a, text, sizeof text), nullptr);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAEAFNOSUPPORT);
  // An octet above 255 is not a valid address, so inet_pton gives 0.
  EXPECT_EQ(win::inet_pton(win::AF_INET, "300.1.1.1", &a), 0);
}

}  // namespace
