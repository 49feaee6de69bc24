#include "platform/posix/name_lookup.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

namespace orvalin::posix {

namespace {

// Shared by the waiting caller and the lookup thread; whichever lets go last frees it.
struct PendingLookup {
  PendingLookup(std::string h, std::string s, const addrinfo& hints_in)
      : host(std::move(h)), service(std::move(s)), hints(hints_in) {}
  ~PendingLookup() {
    if (list != nullptr)
      freeaddrinfo(list);
    for (const int fd : done) {
      if (fd >= 0)
        (void)::close(fd);
    }
  }
  PendingLookup(const PendingLookup&) = delete;
  PendingLookup& operator=(const PendingLookup&) = delete;

  void Run() {
    addrinfo* found = nullptr;
    status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    list = found;
    finished.store(true, std::memory_order_release);
    const char byte = 1;
    (void)!::write(done[1], &byte, 1);
  }

  const std::string host;
  const std::string service;
  const addrinfo hints;
  int done[2] = {-1, -1};  // written once the answer is in
  std::atomic<bool> finished{false};
  int status = 0;
  addrinfo* list = nullptr;
};

LookupResult LookUpHere(const std::string& host, const std::string& service,
                        const addrinfo& hints) {
  addrinfo* found = nullptr;
  const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  return {status, AddrInfoList(found)};
}

}  // namespace

std::optional<LookupResult> LookUpUnlessStopped(const std::string& host, const std::string& service,
                                                const addrinfo& hints, const StopPipe& stop) {
  if (stop.Raised())
    return std::nullopt;
  addrinfo numeric = hints;
  numeric.ai_flags |= AI_NUMERICHOST;
  if (LookupResult literal = LookUpHere(host, service, numeric); literal.status == 0)
    return literal;

  auto lookup = std::make_shared<PendingLookup>(host, service, hints);
  if (::pipe2(lookup->done, O_CLOEXEC | O_NONBLOCK) != 0)
    return LookUpHere(host, service, hints);  // no descriptors to spare: wait it out
  try {
    std::thread([lookup] { lookup->Run(); }).detach();
  } catch (const std::system_error&) {
    return LookUpHere(host, service, hints);  // no thread to spare: wait it out
  }

  pollfd entries[2] = {{lookup->done[0], POLLIN, 0}, {stop.ReadEnd(), POLLIN, 0}};
  while (!lookup->finished.load(std::memory_order_acquire)) {
    if (stop.Raised())
      return std::nullopt;
    if (::poll(entries, 2, -1) < 0 && errno != EINTR)
      return LookupResult{EAI_SYSTEM, nullptr};
  }
  return LookupResult{lookup->status, AddrInfoList(std::exchange(lookup->list, nullptr))};
}

}  // namespace orvalin::posix
