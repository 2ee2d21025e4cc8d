/*
 * Runs a throwaway PostgreSQL server in its own temporary directory, under a separate system user,
 * so that a test can stop and restart it. The constructor prepares the directory, has initdb
 * create the cluster with a random password, and starts the server. Port, password and data
 * directory then stay fixed, so a connection string taken before stop_immediately() is good again
 * after start(). Server commands pass through run_as_server_user() to run_or_throw(), which turns
 * a non-zero exit code into an exception. PrivatePgRepository keeps only a pointer to the server,
 * which must outlive it.
 */
#include "private_postgres.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "platform/data/connection_string.h"
#include "support/child_process.h"
#include "support/odbc_script.h"

namespace lumara::testing {
namespace {

const std::string kBin = "/usr/lib/postgresql/15/bin/";
const std::string kServerUser = "lumara-pg";

std::string random_hex(int bytes) {
  std::random_device device;
  std::string out;
  for (int i = 0; i < bytes; ++i) {
    // Two hex digits and the terminating null: a byte of 5 becomes "05", so n bytes always give 2n
    // characters.
    char piece[3];
    snprintf(piece, sizeof piece, "%02x", device() & 0xff);
    out += piece;
  }
  return out;
}

// A loopback port that nothing listens on right now.
std::string free_loopback_port() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in the zeroed address is 0, which asks the kernel to choose a free one; getsockname
  // then reads back which it chose.
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (s >= 0) {
      close(s);
    }
    throw std::runtime_error("cannot find a free loopback port");
  }
  close(s);
  return std::to_string(ntohs(address.sin_port));
}

void run_or_throw(const std::vector<std::string>& argv, const char* what) {
  ChildRun run;
  run.argv = argv;
  ChildResult result = run_child(run);
  if (result.exit_code != 0) {
    throw std::runtime_error(std::string("private PostgreSQL: ") + what + " failed: " + result.err +
                             result.out);
  }
}

}  // namespace

PrivatePostgres::PrivatePostgres() : password_(random_hex(18)) {
  if (!std::filesystem::exists(kBin + "initdb")) {
    throw std::runtime_error("PostgreSQL 15 is not installed (" + kBin + "initdb missing)");
  }
  // PostgreSQL refuses to run as root, hence a user of its own. The account is not removed
  // afterwards, so later runs find it here and skip useradd.
  if (getpwnam(kServerUser.c_str()) == nullptr) {
    run_or_throw(
        {"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kServerUser},
        "creating the server's system user");
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "lumara-faults-pg.XXXXXX");
  // mkdtemp writes the real name over the X's in place and gives access to the owner alone, so the
  // server user can't enter until the chown below.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a directory");
  }
  directory_ = pattern;
  try {
    const passwd* server_user = getpwnam(kServerUser.c_str());
    if (chown(directory_.c_str(), server_user->pw_uid, server_user->pw_gid) != 0) {
      throw std::runtime_error("cannot hand the directory to " + kServerUser);
    }
    // The inner block closes the stream, so the password is on file before initdb reads it.
    const std::string pwfile = directory_ + "/pwfile";
    { std::ofstream(pwfile) << password_ << '\n'; }
    std::filesystem::permissions(
        pwfile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    if (chown(pwfile.c_str(), server_user->pw_uid, server_user->pw_gid) != 0) {
      throw std::runtime_error("cannot hand the password file to " + kServerUser);
    }
    run_as_server_user(
        {kBin + "initdb", "-D", directory_ + "/data", "-U", user_, "-E", "UTF8", "--locale=C.UTF-8",
         "--auth-host=scram-sha-256", "--auth-local=trust", "--pwfile=" + pwfile,
         // A throwaway server: nothing to make durable, and a busy disk would only hold it up.
         "--no-sync"},
        "initdb");
    std::filesystem::remove(pwfile);
    // Another process may take the port between the check and the start: try a few.
    for (int attempt = 0;; ++attempt) {
      port_ = free_loopback_port();
      try {
        start();
        break;
      } catch (const std::runtime_error&) {
        // Attempts count from 0, so the fifth failure is rethrown; each earlier one retries with a
        // newly chosen port.
        if (attempt == 4) {
          throw;
        }
      }
    }
  } catch (...) {
    // The destructor doesn't run for an object whose constructor threw, so the directory is
    // removed here. The error_code overload keeps a failed removal from replacing the original
    // exception.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
    throw;
  }
}

PrivatePostgres::~PrivatePostgres() {
  // A test may have stopped the server itself, which makes pg_ctl fail; an exception leaving a
  // destructor would end the program.
  try {
    stop_immediately();
  } catch (const std::exception&) {
    // Already stopped.
  }
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void PrivatePostgres::run_as_server_user(const std::vector<std::string>& argv,
                                         const char* what) const {
  std::vector<std::string> full{"runuser", "-u", kServerUser, "--"};
  full.insert(full.end(), argv.begin(), argv.end());
  run_or_throw(full, what);
}

void PrivatePostgres::stop_immediately() {
  // Immediate mode drops sessions without a shutdown checkpoint, so the next start() goes through
  // crash recovery.
  run_as_server_user({kBin + "pg_ctl", "-D", directory_ + "/data", "-m", "immediate", "-w", "stop"},
                     "pg_ctl stop");
}

void PrivatePostgres::start() {
  // Waits up to 180 seconds for the server to accept connections. The string after -o is a single
  // argument that pg_ctl hands to the server; -k puts the Unix socket in the private directory.
  run_as_server_user(
      {kBin + "pg_ctl", "-D", directory_ + "/data", "-l", directory_ + "/server.log", "-w", "-t",
       "180", "-o",
       "-c listen_addresses=127.0.0.1 -p " + port_ + " -k " + directory_ + " -c fsync=off",
       "start"},
      "pg_ctl start");
}

std::string PrivatePostgres::odbc_connection_string() const {
  return "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + port_ + ";Database=postgres;";
}

std::string PrivatePostgres::odbc_connection_string_with_login() const {
  return odbc_connection_string() + "UID=" + platform::data::odbc_brace_value(user_) +
         ";PWD=" + platform::data::odbc_brace_value(password_);
}

PrivatePgRepository::PrivatePgRepository(const PrivatePostgres& server) : server_(&server) {
  create_schema("schema/postgresql.sql");
}

void PrivatePgRepository::exec(const std::string& sql) {
  run_odbc_statements(server_->odbc_connection_string_with_login(), {sql});
}

std::string PrivatePgRepository::odbc_connection_string() const {
  return server_->odbc_connection_string();
}

}  // namespace lumara::testing
