#pragma once
// A web server on 127.0.0.1 at a port the system picks, serving one canned
// answer to every request on a thread of the test, one connection at a
// time. A silent server accepts connections and never answers; it notes
// when the client closes the connection.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace lintrove::testing {

class TLocalHttpServer {
 public:
  struct TAnswer {
    int Status = 200;
    std::string Body;
    bool Silent = false;
    // The answer waits until the test calls Answer().
    bool Held = false;
  };

  explicit TLocalHttpServer(TAnswer Answer) : FAnswer(std::move(Answer)), FHeld(FAnswer.Held) {
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(FListen, 8);
    socklen_t length = sizeof address;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~TLocalHttpServer() {
    FStop = true;
    FThread.join();
    ::close(FListen);
  }
  TLocalHttpServer(const TLocalHttpServer&) = delete;
  TLocalHttpServer& operator=(const TLocalHttpServer&) = delete;

  std::string Url(std::string_view Path = "/LvxV2.htm") const {
    return "http://127.0.0.1:" + std::to_string(FPort) + std::string(Path);
  }
  // Connections accepted so far, and how many the client closed while the
  // server kept silent.
  int Connections() const { return FConnections; }
  // Lets a held answer go.
  void Answer() { FHeld = false; }
  int ClosedByClient() const { return FClosedByClient; }

 private:
  // Waits for Socket to become readable, looking at the stop flag between
  // short waits; false when the server stops first.
  bool WaitReadable(int Socket) {
    pollfd p{Socket, POLLIN, 0};
    while (!FStop)
      if (::poll(&p, 1, 20) > 0) return true;
    return false;
  }

  void Serve() {
    while (WaitReadable(FListen)) {
      const int client = ::accept(FListen, nullptr, nullptr);
      if (client < 0) continue;
      ++FConnections;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(client)) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      if (FAnswer.Silent) {
        while (WaitReadable(client)) {
          if (::recv(client, buffer, sizeof buffer, 0) <= 0) {
            ++FClosedByClient;
            break;
          }
        }
      } else {
        while (FHeld && !FStop) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::string reply = "HTTP/1.1 " + std::to_string(FAnswer.Status) +
                                  " Answer\r\nContent-Type: text/html\r\nContent-Length: " +
                                  std::to_string(FAnswer.Body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + FAnswer.Body;
        std::size_t sent = 0;
        while (sent < reply.size()) {
          const ssize_t n =
              ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<std::size_t>(n);
        }
      }
      ::close(client);
    }
  }

  TAnswer FAnswer;
  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FHeld;
  std::atomic<int> FConnections{0};
  std::atomic<int> FClosedByClient{0};
  std::thread FThread;
};

}  // namespace lintrove::testing
