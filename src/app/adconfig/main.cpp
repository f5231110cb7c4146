// huntscope-adconfig: authoring tool for the encrypted ad configuration files.
//
//   huntscope-adconfig encrypt --password-env VAR [--output OUT] FILE
//   huntscope-adconfig decrypt --password-env VAR FILE
//   huntscope-adconfig check --password-env VAR --local FILE [--account FILE]
//                            [--global FILE] [--installed PKG]...
//
// The password is only ever read from the environment variable named on the command line,
// so it never shows up in a process list or a shell history.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ads/config/AdConfigCheck.h"
#include "ads/config/StringCipher.h"
#include "platform/services/files.h"
#include "platform/core/log.h"

namespace {

// Exit code for a wrong command line or a missing password; a command that starts its work and
// fails returns 1 instead.
constexpr int kUsageError = 2;

// One set of fields serves all three commands. The parser does not tie options to a command, so an
// option that a command does not read is accepted and ignored, such as --output with decrypt.
struct Options {
  std::string command;
  std::optional<std::string> password_env;
  std::optional<std::string> output;
  std::optional<std::string> local, account, global;
  std::vector<std::string> installed;
  std::vector<std::string> files;
};

void print_usage() {
  std::cerr << "usage:\n"
               "  huntscope-adconfig encrypt --password-env VAR [--output OUT] FILE\n"
               "  huntscope-adconfig decrypt --password-env VAR FILE\n"
               "  huntscope-adconfig check --password-env VAR --local FILE [--account FILE]\n"
               "                           [--global FILE] [--installed PKG]...\n";
}

// Fills the options and returns false on a missing value or an unknown option, after which main
// prints the usage. A repeated option keeps its last value, while --installed and plain file names
// add up.
bool parse(int argc, char** argv, Options& o) {
  if (argc < 2) return false;
  o.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as the value and moves the loop index past it. The value is not
    // inspected, so "--output --local" stores "--local" as the output path.
    auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::optional<std::string> package;
    if (arg == "--password-env") {
      if (!value(o.password_env)) return false;
    } else if (arg == "--output") {
      if (!value(o.output)) return false;
    } else if (arg == "--local") {
      if (!value(o.local)) return false;
    } else if (arg == "--account") {
      if (!value(o.account)) return false;
    } else if (arg == "--global") {
      if (!value(o.global)) return false;
    } else if (arg == "--installed") {
      if (!value(package)) return false;
      o.installed.push_back(*package);
    } else if (arg.rfind("--", 0) == 0) {
      // Only a double dash marks an option; an argument such as "-x" lands in the file list.
      std::cerr << "huntscope-adconfig: unknown option " << arg << "\n";
      return false;
    } else {
      o.files.push_back(arg);
    }
  }
  return true;
}

std::optional<std::string> password_from(const Options& o) {
  if (!o.password_env) {
    std::cerr << "huntscope-adconfig: --password-env VAR is required\n";
    return std::nullopt;
  }
  const char* value = std::getenv(o.password_env->c_str());
  // An empty variable is refused just like an unset one, so no command runs with an empty
  // password.
  if (!value || !*value) {
    std::cerr << "huntscope-adconfig: environment variable " << *o.password_env << " is not set\n";
    return std::nullopt;
  }
  return std::string(value);
}

int encrypt(const Options& o, const std::string& password) {
  // The comma expression prints the usage first and then yields the exit code.
  if (o.files.size() != 1) return print_usage(), kUsageError;
  const ConfigFileText plain = read_config_file(o.files[0]);
  if (!plain.ok) {
    std::cerr << "huntscope-adconfig: " << o.files[0] << ": " << plain.error << "\n";
    return 1;
  }
  const hs::CipherResult envelope = StringCipher::Encrypt(plain.text, password);
  if (!envelope) {
    std::cerr << "huntscope-adconfig: cannot encrypt " << o.files[0] << ": " << envelope.error
              << "\n";
    return 1;
  }
  if (!o.output) {
    std::cout << envelope.text << "\n";
    return 0;
  }
  // The output is touched only after reading and encrypting have succeeded, so a failure in either
  // leaves an existing file as it was.
  if (const hs::WriteResult written = hs::write_atomic(*o.output, envelope.text + "\n"); !written) {
    std::cerr << "huntscope-adconfig: cannot write " << *o.output << ": " << written.error << "\n";
    return 1;
  }
  return 0;
}

// The plain text goes to standard output only; no file is written, and messages go to the error
// stream.
int decrypt(const Options& o, const std::string& password) {
  if (o.files.size() != 1) return print_usage(), kUsageError;
  const ConfigFileText file = read_config_file(o.files[0]);
  if (!file.ok) {
    std::cerr << "huntscope-adconfig: " << o.files[0] << ": " << file.error << "\n";
    return 1;
  }
  const hs::CipherResult plain = StringCipher::Decrypt(file.text, password);
  if (!plain) {
    std::cerr << "huntscope-adconfig: cannot decrypt " << o.files[0] << ": " << plain.error << "\n";
    return 1;
  }
  std::cout << plain.text;
  // Ends the output with exactly the newline it lacks: "{}" gains one, "{}\n" stays as it is, and
  // an empty text prints nothing.
  if (!plain.text.empty() && plain.text.back() != '\n') std::cout << "\n";
  return 0;
}

int check(const Options& o, const std::string& password) {
  // The files of a check are named by options, so a loose file name is an error rather than a
  // guess at which one it is.
  if (!o.local || !o.files.empty()) return print_usage(), kUsageError;
  // The values are matched to the members by position, so their order must follow the struct. The
  // account and global files may be absent.
  AdConfigCheckInput input{password, *o.local, o.account, o.global, o.installed};
  const AdConfigCheckReport report = run_ad_config_check(input);
  // Warnings take the error stream so that standard output holds just the JSON report, which is
  // printed even when the check fails.
  for (const std::string& warning : report.warnings) std::cerr << "warning: " << warning << "\n";
  std::cout << report.json;
  return report.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The reader's own log lines would only clutter the tool's output.
  hs::log_set_echo(false);
  Options o;
  if (!parse(argc, argv, o)) return print_usage(), kUsageError;
  // The command is checked before the password, so a mistyped command gives the usage text and not
  // a complaint about the environment.
  if (o.command != "encrypt" && o.command != "decrypt" && o.command != "check")
    return print_usage(), kUsageError;
  const std::optional<std::string> password = password_from(o);
  if (!password) return kUsageError;
  if (o.command == "encrypt") return encrypt(o, *password);
  if (o.command == "decrypt") return decrypt(o, *password);
  // Only "check" can be left here, because other names were turned away above.
  return check(o, *password);
}
