#pragma once
// A real web server for fault tests: nginx from the system, started on 127.0.0.1 with
// a configuration of its own in a temporary prefix (its own pid, logs and temp folders,
// in the foreground, one process), serving a fixed set of good and bad answers over
// plain http and over TLS with certificates made for the test by the openssl tool.
//
// Plain http (url):
//   /hello.txt            "hello from nginx"
//   /missing.txt          404
//   /error                500
//   /slow/body.bin        256 KiB at 2 KiB/s (a client with a short time-out gives up)
//   /truncated.bin        promises 64 KiB, then the connection is closed after ~4 KiB
//   /big.txt              2 MiB with its Content-Length
//   /gzip/zeros.txt       8 MiB of zeros sent gzip-compressed, without a Content-Length
//   /loop                 redirects to itself
// TLS (tls_url: a certificate for 127.0.0.1; wrong_host_url: one for another host name),
// both signed by an authority whose certificate is ca_file() and that nothing else trusts.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace hs_test {

class NginxServer {
 public:
  NginxServer();
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  // Empty when the server runs; otherwise why it could not be started.
  const std::string& error() const { return error_; }

  std::string url(const std::string& path) const { return base("http", port_, path); }
  std::string tls_url(const std::string& path) const { return base("https", tls_port_, path); }
  std::string wrong_host_url(const std::string& path) const {
    return base("https", wrong_host_port_, path);
  }
  std::filesystem::path ca_file() const { return dir_ / "conf/ca.crt"; }

 private:
  static std::string base(const char* scheme, int port, const std::string& path) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
  }
  bool prepare_files();
  bool make_certificates();
  bool write_config();
  bool start_once();
  void stop();

  TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
  int tls_port_ = 0;
  int wrong_host_port_ = 0;
  std::string error_;
};

}  // namespace hs_test
