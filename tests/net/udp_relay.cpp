// A UDP relay on 127.0.0.1 for the network tests: datagrams from the one
// client that talks to it go on to the target port and the answers come
// back, each delayed, with jitter, and some lost, as on a poor network.
// Usage: udp_relay listen-port target-port delay-ms jitter-ms loss-percent seconds
// It ends by itself after the given seconds.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct Datagram {
  double Due = 0.0;
  bool ToTarget = false;
  std::vector<uint8_t> Bytes;
};

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: udp_relay listen-port target-port delay-ms jitter-ms loss-percent seconds\n");
    return 2;
  }
  const auto listenPort = static_cast<uint16_t>(std::atoi(argv[1]));
  const sockaddr_in target = Loopback(static_cast<uint16_t>(std::atoi(argv[2])));
  const double delay = std::atof(argv[3]) / 1000.0;
  const double jitter = std::atof(argv[4]) / 1000.0;
  const double loss = std::atof(argv[5]) / 100.0;
  const double end = Now() + std::atof(argv[6]);

  // One socket faces the client, the other the target.
  const int front = socket(AF_INET, SOCK_DGRAM, 0);
  const int back = socket(AF_INET, SOCK_DGRAM, 0);
  const sockaddr_in listenAddress = Loopback(listenPort);
  if (front < 0 || back < 0 ||
      bind(front, reinterpret_cast<const sockaddr*>(&listenAddress), sizeof listenAddress) != 0) {
    std::perror("udp_relay");
    return 1;
  }
  sockaddr_in client{};
  bool haveClient = false;
  std::mt19937 random(1234);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Datagram> queue;
  int64_t passed = 0;
  int64_t lost = 0;
  uint8_t buffer[65536];

  while (Now() < end) {
    pollfd fds[2] = {{front, POLLIN, 0}, {back, POLLIN, 0}};
    poll(fds, 2, 1);
    for (int i = 0; i < 2; ++i) {
      if ((fds[i].revents & POLLIN) == 0) continue;
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t size = recvfrom(fds[i].fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (size < 0) continue;
      if (i == 0) {
        client = from;
        haveClient = true;
      }
      if (unit(random) < loss) {
        ++lost;
        continue;
      }
      Datagram datagram;
      datagram.Due = Now() + delay + (unit(random) * 2.0 - 1.0) * jitter;
      datagram.ToTarget = i == 0;
      datagram.Bytes.assign(buffer, buffer + size);
      queue.push_back(std::move(datagram));
    }
    const double now = Now();
    for (size_t i = 0; i < queue.size();) {
      if (queue[i].Due > now) {
        ++i;
        continue;
      }
      const Datagram& d = queue[i];
      if (d.ToTarget) {
        sendto(back, d.Bytes.data(), d.Bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
      } else if (haveClient) {
        sendto(front, d.Bytes.data(), d.Bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client), sizeof client);
      }
      ++passed;
      queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  std::printf("udp_relay: %lld datagrams passed, %lld lost\n", static_cast<long long>(passed),
              static_cast<long long>(lost));
  close(front);
  close(back);
  return 0;
}
