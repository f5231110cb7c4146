/*
 * Builds a throwaway nginx installation in a temporary folder and runs it as a child process. The
 * constructor writes the served files, has openssl make the certificates, then tries up to three
 * times to start the server, with new ports and a new configuration each time. A start counts as
 * successful once all three ports accept connections. The steps share error_, which holds the
 * reason of the latest failure and is cleared by a successful start, and pid_, which is positive
 * only while there is a child to stop and reap.
 */
#include "reliability/nginx_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace hs_test {
namespace fs = std::filesystem;
namespace {

using Clock = std::chrono::steady_clock;

// A port that was free a moment ago. nginx may still lose it to someone else; start
// then fails and is tried again with new ports.
int free_port() {
  // Binding to port 0 makes the kernel choose a free port. The socket is closed again at once,
  // since nginx has to bind that port itself.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Checks only that a TCP connection is taken; nothing is sent, so on the TLS ports no handshake is
// tested.
bool accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return ok;
}

// A file that cannot be opened gives an empty string, so error messages can include logs that were
// perhaps never created.
std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs a program with its output in `log`, without a shell; true on exit code 0.
bool run(const std::vector<std::string>& args, const fs::path& log) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Appending keeps the output of successive openssl calls together in one log.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // execvp wants a null-terminated array of pointers. They point into args, which stays alive in
    // the child until the program is replaced; if that fails, the child exits with 127 and counts
    // as failed.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The sbin folders are often missing from an ordinary user's search path, so they are tried first.
std::string nginx_program() {
  for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx"})
    if (::access(candidate, X_OK) == 0) return candidate;
  return "nginx";  // let the search path decide
}

}  // namespace

NginxServer::NginxServer() {
  if (dir_.path().empty()) {
    error_ = "cannot create a temporary folder";
    return;
  }
  if (!prepare_files() || !make_certificates()) return;
  // Another process can take a port between free_port() and nginx's own bind, so each attempt
  // picks new ones. After three failures error_ keeps the last reason.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (start_once()) return;
  }
}

NginxServer::~NginxServer() { stop(); }

bool NginxServer::prepare_files() {
  for (const char* sub : {"conf", "logs", "tmp", "html/slow", "html/stall", "html/gzip"})
    fs::create_directories(dir_ / sub);
  write_all(dir_ / "html/hello.txt", "hello from nginx");
  // At the configured 2 KiB/s these 256 KiB would take about two minutes, far longer than a short
  // client time-out.
  write_all(dir_ / "html/slow/body.bin", std::string(256 * 1024, 's'));
  write_all(dir_ / "html/stall/body.bin", std::string(64 * 1024, 't'));
  write_all(dir_ / "html/big.txt", std::string(2 * 1024 * 1024, 'b'));
  write_all(dir_ / "html/gzip/zeros.txt", std::string(8 * 1024 * 1024, '0'));
  return true;
}

bool NginxServer::make_certificates() {
  const fs::path conf = dir_ / "conf";
  const fs::path log = dir_ / "logs/openssl.log";
  // -nodes leaves the key unencrypted, so nginx can load it without asking for a passphrase.
  auto key_and_request = [&](const std::string& name, const std::string& subject) {
    return run({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt",
                "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", (conf / (name + ".key")),
                "-out", (conf / (name + ".csr")), "-subj", subject},
               log);
  };
  // Clients compare the host with subjectAltName, which needs the IP: form for an address and DNS:
  // for a name. The serials 2 and 3 differ because one authority signs both.
  auto sign = [&](const std::string& name, const std::string& alt_name) {
    write_all(conf / (name + ".ext"), "subjectAltName=" + alt_name + "\n");
    return run({"openssl", "x509", "-req", "-in", (conf / (name + ".csr")), "-CA",
                (conf / "ca.crt"), "-CAkey", (conf / "ca.key"), "-set_serial",
                name == "good" ? "2" : "3", "-days", "2", "-extfile", (conf / (name + ".ext")),
                "-out", (conf / (name + ".crt"))},
               log);
  };
  // The authority must exist before anything can be signed, and each request before its
  // certificate. The chain stops at the first failure, so the log ends with the call that failed.
  const bool ok =
      run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
           "-nodes", "-keyout", (conf / "ca.key"), "-out", (conf / "ca.crt"), "-days", "2",
           "-subj", "/CN=huntscope test authority", "-addext",
           "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"},
          log) &&
      key_and_request("good", "/CN=127.0.0.1") && sign("good", "IP:127.0.0.1") &&
      key_and_request("wrong", "/CN=wrong-host.invalid") &&
      sign("wrong", "DNS:wrong-host.invalid");
  if (!ok) error_ = "cannot make test certificates with openssl: " + read_all(log);
  return ok;
}

bool NginxServer::write_config() {
  const std::string p = dir_.path().string();
  const std::string plain = std::to_string(port_);
  std::string c;
  // With no daemon and no master process, the forked child itself is the server, so waiting on its
  // pid and signalling it reach the right process.
  c += "daemon off;\nmaster_process off;\nworker_processes 1;\n";
  c += "pid " + p + "/logs/nginx.pid;\n";
  c += "error_log " + p + "/logs/error.log warn;\n";
  c += "events { worker_connections 64; }\n";
  c += "http {\n";
  c += "  access_log off;\n  default_type text/plain;\n  sendfile off;\n";
  // Temp folders inside the prefix spare nginx the system-wide ones, which an ordinary user
  // usually cannot write to.
  for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
    c += std::string("  ") + kind + "_temp_path " + p + "/tmp/" + kind + ";\n";
  c += "  server {\n";
  c += "    listen 127.0.0.1:" + plain + ";\n";
  c += "    root " + p + "/html;\n";
  c += "    location = /error { return 500; }\n";
  c += "    location = /loop { return 302 /loop; }\n";
  c += "    location /slow/ { limit_rate 2k; }\n";
  // The stall serves a first burst and then one byte a second; the front gives up on it
  // after 300 ms of silence and, its headers already sent, can only drop the connection.
  c += "    location /stall/ { limit_rate_after 4k; limit_rate 1; }\n";
  c += "    location = /truncated.bin {\n";
  // The server proxies to itself; a single worker can do this because it handles connections as
  // events. Without buffering, the first burst reaches the client before the time-out strikes.
  c += "      proxy_pass http://127.0.0.1:" + plain + "/stall/body.bin;\n";
  c += "      proxy_read_timeout 300ms;\n      proxy_buffering off;\n    }\n";
  c += "    location /gzip/ { gzip on; gzip_types *; gzip_min_length 0; }\n";
  c += "  }\n";
  // Both TLS servers offer the same files and chain to the same authority, so a client that trusts
  // it can object to the second only for its host name.
  for (const auto& [port, name] : {std::pair{tls_port_, "good"}, std::pair{wrong_host_port_, "wrong"}}) {
    c += "  server {\n";
    c += "    listen 127.0.0.1:" + std::to_string(port) + " ssl;\n";
    c += "    ssl_certificate " + p + "/conf/" + name + ".crt;\n";
    c += "    ssl_certificate_key " + p + "/conf/" + name + ".key;\n";
    c += "    root " + p + "/html;\n";
    c += "  }\n";
  }
  c += "}\n";
  write_all(dir_ / "conf/nginx.conf", c);
  return true;
}

bool NginxServer::start_once() {
  port_ = free_port();
  tls_port_ = free_port();
  wrong_host_port_ = free_port();
  write_config();
  const fs::path error_log = dir_ / "logs/error.log";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open((dir_ / "logs/stderr.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(out, 1);
    ::dup2(out, 2);
    const std::string program = nginx_program();
    ::execlp(program.c_str(), "nginx", "-p", dir_.path().c_str(), "-c",
             (dir_ / "conf/nginx.conf").c_str(), "-e", error_log.c_str(), nullptr);
    ::_exit(127);
  }
  pid_ = pid;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    int status = 0;
    // An early exit, for example over a lost port, is noticed here without waiting for the
    // deadline. waitpid has then reaped the child, so pid_ is reset to keep stop() from signalling
    // a number that may be reused.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "nginx exited at start: " + read_all(dir_ / "logs/stderr.log") + read_all(error_log);
      return false;
    }
    if (accepts(port_) && accepts(tls_port_) && accepts(wrong_host_port_)) {
      error_.clear();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  error_ = "nginx did not accept connections within 10 s: " + read_all(error_log);
  // Ends the unresponsive child and resets pid_, so another attempt does not leave two servers
  // running.
  stop();
  return false;
}

void NginxServer::stop() {
  // Makes repeated calls harmless and keeps -1 away from kill(), where it would address every
  // process the user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  // waitpid returns 0 while the child still runs. After 5 s the child is killed outright and
  // reaped with a blocking wait, so no zombie remains.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
}

}  // namespace hs_test
