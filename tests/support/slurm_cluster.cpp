/*
 * Brings up an authentication daemon, a controller and a node daemon as child processes, runs
 * client programs against them and tears everything down again. The constructor goes in a fixed
 * order: directory, key, SLURM_CONF, munged and its socket, then the configuration and the two
 * Slurm daemons, which get up to three attempts. daemons_ holds the pids still to be stopped, and
 * polling for an ended child also reaps it, so the two have to be kept in step. stop() undoes
 * whatever has been set up so far and serves both the destructor and a constructor that fails.
 */
#include "support/slurm_cluster.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace nerovix::testing {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Written to slurm.conf, passed to slurmd with -N and asked for by sinfo; the three have to agree.
constexpr const char* node_name = "nerovix-node";
// In MB. With eight processors config_text derives DefMemPerCPU = 1024 / (4 * 8) = 32, so eight
// tasks of one processor ask for 256, a quarter of the node.
constexpr int memory_mb = 1024;
// The node offers more processors than a small machine has (config_overrides
// lets slurmd take the configured count): map runs are short, and more of
// them at once keep the test quick.
constexpr int node_cpus = 8;

// Daemons live in sbin, which a test's PATH may leave out.
std::optional<std::string> find_program(const std::string& name) {
  std::string search = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Appended after PATH, so a program found on PATH wins over one in the system folders.
  search += ":/usr/sbin:/sbin:/usr/bin:/bin";
  std::stringstream folders(search);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

std::string program(const std::string& name) {
  if (auto found = find_program(name)) return *found;
  throw std::runtime_error("no " + name + " on PATH");
}

// A port nobody listens on now; the daemons bind it moments later.
int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zeroed address asks for port 0, which lets the kernel pick a free one; getsockname then
  // reads back which it was.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Kept before close, which may change errno.
    const int error = errno;
    ::close(fd);
    throw std::runtime_error(std::string("cannot find a free port: ") + std::strerror(error));
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

// The controller accepts "localhost" as its own name whatever the host is called.
std::string config_text(const std::string& dir, int controller_port, int node_port, const std::string& partition,
                        const std::vector<std::string>& extra_settings) {
  std::ostringstream conf;
  conf << "ClusterName=nerovix\n"
       << "SlurmctldHost=localhost(127.0.0.1)\n"
       << "SlurmctldPort=" << controller_port << "\n"
       << "SlurmdPort=" << node_port << "\n"
       << "AuthType=auth/munge\nCredType=cred/munge\n"
       << "AuthInfo=socket=" << dir << "/munge/socket\n"
       << "SlurmUser=root\nSlurmdUser=root\n"
       << "StateSaveLocation=" << dir << "/state\n"
       << "SlurmdSpoolDir=" << dir << "/spool\n"
       << "SlurmctldPidFile=" << dir << "/slurmctld.pid\n"
       << "SlurmdPidFile=" << dir << "/slurmd.pid\n"
       << "SlurmctldLogFile=" << dir << "/log/slurmctld.log\n"
       << "SlurmdLogFile=" << dir << "/log/slurmd.log\n"
       << "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
       << "SelectType=select/cons_tres\nSelectTypeParameters=CR_Core_Memory\n"
       // Without it every task asks for the whole node's memory and they run one at a time.
       << "DefMemPerCPU=" << memory_mb / (4 * node_cpus) << "\n"
       << "SchedulerType=sched/backfill\n"
       << "AccountingStorageType=accounting_storage/none\n"
       << "JobAcctGatherType=jobacct_gather/none\nJobCompType=jobcomp/none\n"
       << "MpiDefault=none\nReturnToService=2\nSlurmdParameters=config_overrides\n";
  for (const auto& setting : extra_settings) conf << setting << "\n";
  conf << "NodeName=" << node_name << " NodeAddr=127.0.0.1 CPUs=" << node_cpus << " RealMemory=" << memory_mb
       << " State=UNKNOWN\n"
       << "PartitionName=" << partition << " Nodes=" << node_name << " Default=YES MaxTime=INFINITE State=UP\n";
  return conf.str();
}

void write_file(const std::string& path, const std::string& content, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
  // One write has to take the whole content; a short count is treated as a failure like an error.
  // The mode matters only when the file is created, so rewriting slurm.conf for a later attempt
  // leaves its permissions as they were.
  const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  ::close(fd);
  if (!written) throw std::runtime_error("cannot write " + path);
}

std::string random_key() {
  std::ifstream random("/dev/urandom", std::ios::binary);
  std::string key(1024, '\0');
  random.read(key.data(), static_cast<std::streamsize>(key.size()));
  if (!random) throw std::runtime_error("cannot read /dev/urandom");
  return key;
}

std::string last_lines(const std::string& path, std::size_t count) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string text;
  // Ten lines with a count of 8 start at index 2. With fewer lines than asked for it starts at 0,
  // since the unsigned subtraction would wrap around.
  for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
    text += "  " + lines[i] + "\n";
  }
  return text;
}

// Runs a Slurm client to its end (no shell), collecting what it prints.
SlurmClientResult run_client(const std::string& executable, const std::vector<std::string>& arguments) {
  // The pointers borrow from `executable` and `arguments`, which outlive the fork. execv wants
  // non-const pointers but does not write through them.
  std::vector<char*> argv{const_cast<char*>(executable.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  // Close-on-exec drops both pipe ends in the client; the copies that dup2 puts on 1 and 2 do not
  // carry the flag and stay open.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null_input = ::open("/dev/null", O_RDONLY);
    ::dup2(null_input, 0);
    ::dup2(fds[1], 1);
    ::dup2(fds[1], 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  SlurmClientResult result;
  char buffer[4096];
  // End of file comes once no process holds the write end, which is why the parent closed its own
  // copy first. Reading before waiting also matters: a client that prints more than the pipe holds
  // would block, and waitpid with it.
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A client killed by a signal gives 128 plus its number, as a shell does: SIGKILL (9) gives 137.
  // A failed execv shows up as 127.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Does not block. A true answer has also reaped the child, so it comes once per pid: asked again,
// waitpid fails and the answer is false.
bool has_ended(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

std::optional<std::string> SlurmCluster::unavailable_reason() {
  if (::geteuid() != 0) return "the private Slurm cluster needs root (slurmd runs the jobs as their users)";
  std::string missing;
  for (const char* name : {"munged", "slurmctld", "slurmd", "sbatch", "squeue", "sinfo"}) {
    // Gathers all the missing names before reporting, as in "munged, slurmd", so one run tells
    // everything there is to install.
    if (!find_program(name)) missing += std::string(missing.empty() ? "" : ", ") + name;
  }
  if (!missing.empty()) return "Slurm programs missing (scripts/install-deps installs them): " + missing;
  return std::nullopt;
}

SlurmCluster::SlurmCluster(const std::vector<std::string>& extra_settings) {
  // mkdtemp overwrites the X's in place, so the string has to be writable and afterwards holds the
  // real path.
  std::string pattern = (fs::temp_directory_path() / "nerovix-slurm-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  directory_ = pattern;
  try {
    // munged wants its socket's folder searchable by everyone, and nothing writable by others.
    ::chmod(directory_.c_str(), 0711);
    for (const char* sub : {"munge", "state", "spool", "log"}) fs::create_directory(directory_ + "/" + sub);
    ::chmod((directory_ + "/munge").c_str(), 0711);
    write_file(directory_ + "/munge/key", random_key(), 0400);

    config_file_ = directory_ + "/slurm.conf";
    // Saved before setenv overwrites it, so that stop() can put it back. conf_set_ stays false if
    // an earlier step throws, and stop() then leaves the environment alone.
    if (const char* old = std::getenv("SLURM_CONF")) previous_conf_ = old;
    ::setenv("SLURM_CONF", config_file_.c_str(), 1);
    conf_set_ = true;

    const std::string munge = directory_ + "/munge/";
    start_daemon(program("munged"),
                 {"--foreground", "--force", "--key-file=" + munge + "key", "--socket=" + munge + "socket",
                  "--pid-file=" + munge + "munged.pid", "--seed-file=" + munge + "seed",
                  "--log-file=" + directory_ + "/log/munged.log"},
                 "munged.err");
    // slurm.conf points the Slurm daemons at this socket for authentication, so they are started
    // only once it exists.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!fs::exists(munge + "socket")) {
      if (has_ended(daemons_.back()) || Clock::now() > deadline) {
        throw std::runtime_error("munged did not start\n" + diagnostics());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The ports were free when chosen; should another program take one
    // first, the controller or the node ends, and new ports are chosen.
    for (int attempt = 1;; ++attempt) {
      // Rewritten for every attempt, with two newly chosen ports, before either daemon reads it.
      write_file(config_file_, config_text(directory_, free_port(), free_port(), partition_, extra_settings), 0644);
      // Marks where the Slurm daemons begin in daemons_, so a failed attempt stops those and keeps
      // munged running for the next.
      const std::size_t munge_only = daemons_.size();
      try {
        start_daemon(program("slurmctld"), {"-D", "-i", "-f", config_file_}, "slurmctld.err");
        start_daemon(program("slurmd"), {"-D", "-f", config_file_, "-N", node_name}, "slurmd.err");
        wait_until_node_is_idle();
        break;
      } catch (const std::runtime_error&) {
        // The third failure goes on to the outer handler with its diagnostics intact; the first
        // two are dropped.
        if (attempt == 3) throw;
        stop_daemons_from(munge_only);
      }
    }
  } catch (...) {
    // No destructor runs for an object whose constructor throws, so the daemons, the variable and
    // the directory have to be cleared here.
    stop();
    throw;
  }
}

SlurmCluster::~SlurmCluster() { stop(); }

pid_t SlurmCluster::start_daemon(const std::string& executable, const std::vector<std::string>& arguments,
                                 const std::string& log_name) {
  std::vector<char*> argv{const_cast<char*>(executable.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::string log = directory_ + "/log/" + log_name;
  const int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (log_fd < 0 || null_fd < 0) throw std::runtime_error("cannot create " + log);
  // Taken before the fork so the child can tell whether its parent is still there.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Should the test die, its daemons go with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, the death signal would never come; a changed
    // parent pid reveals that, and the child leaves.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(null_fd, 0);
    ::dup2(log_fd, 1);
    ::dup2(log_fd, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(log_fd);
  ::close(null_fd);
  if (pid < 0) throw std::runtime_error("cannot start " + executable);
  // Only a failed fork is reported here. When execv fails, the child ends with 127 and is noticed
  // later as a daemon that has ended.
  daemons_.push_back(pid);
  return pid;
}

void SlurmCluster::wait_until_node_is_idle() {
  const std::string sinfo = program("sinfo");
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  std::string last;
  for (;;) {
    for (const pid_t pid : daemons_) {
      if (has_ended(pid)) {
        // The child has just been reaped and its pid may be given to another process, so it must
        // not stay where stop_daemons_from would signal it. The throw that follows leaves the loop
        // before the invalidated iterator is used again.
        daemons_.erase(std::find(daemons_.begin(), daemons_.end(), pid));
        throw std::runtime_error("a Slurm daemon ended while starting\n" + diagnostics());
      }
    }
    const SlurmClientResult state = run_client(sinfo, {"--noheader", "--nodes", node_name, "--format", "%t"});
    last = state.output;
    // The output includes standard error, so a message printed ahead of the state counts as not
    // ready and sinfo is asked again.
    if (state.exit_status == 0 && state.output.starts_with("idle")) return;
    if (Clock::now() > deadline) {
      throw std::runtime_error("the Slurm node did not become idle (sinfo: " + last + ")\n" + diagnostics());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

SlurmClientResult SlurmCluster::client(const std::string& name, const std::vector<std::string>& arguments) const {
  return run_client(program(name), arguments);
}

std::string SlurmCluster::diagnostics() const {
  std::string text;
  for (const char* log : {"munged.log", "munged.err", "slurmctld.log", "slurmctld.err", "slurmd.log", "slurmd.err"}) {
    const std::string path = directory_ + "/log/" + log;
    // Logs that do not exist yet are passed over, so this also works when only some of the daemons
    // were started.
    if (fs::exists(path)) text += path + ":\n" + last_lines(path, 8);
  }
  return text;
}

void SlurmCluster::stop_daemons_from(std::size_t first) {
  // The test comes before the decrement, so the unsigned index cannot wrap: three daemons and
  // first = 1 visit 2, then 1.
  for (std::size_t i = daemons_.size(); i-- > first;) {
    const pid_t pid = daemons_[i];
    ::kill(pid, SIGTERM);
    // Each daemon gets ten seconds of its own to end after SIGTERM; then it is killed and waited
    // for without a limit, so that no zombie stays behind.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!has_ended(pid)) {
      if (Clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // min keeps resize from growing the vector: added entries would be pid 0, and kill with 0
  // signals our own process group.
  daemons_.resize(std::min(first, daemons_.size()));
}

void SlurmCluster::stop() {
  // The daemons go first, since they use files in the directory that is removed below.
  stop_daemons_from(0);
  if (conf_set_ && previous_conf_) ::setenv("SLURM_CONF", previous_conf_->c_str(), 1);
  if (conf_set_ && !previous_conf_) ::unsetenv("SLURM_CONF");
  // Failures to remove are swallowed, because the destructor also comes through here and must not
  // throw.
  std::error_code ignored;
  if (!directory_.empty()) fs::remove_all(directory_, ignored);
}

}  // namespace nerovix::testing
