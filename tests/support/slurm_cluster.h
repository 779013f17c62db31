#pragma once
// A private one-node Slurm cluster for one test: munged, slurmctld and slurmd
// started as our own children (in the foreground, so their pids are ours)
// with a key, a socket, a slurm.conf, state, spool and logs in a fresh
// directory. Clients find it through SLURM_CONF, which the constructor sets
// for this process and its children. The destructor stops the daemons by
// their pids and removes the directory.

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace nerovix::testing {

struct SlurmClientResult {
  int exit_status = -1;
  std::string output;  // standard output and error together
};

class SlurmCluster {
 public:
  // Why no cluster can be started here (not root, a program missing), or
  // nothing when one can.
  static std::optional<std::string> unavailable_reason();

  // Starts the daemons and waits until the node takes jobs; throws with the
  // daemons' last log lines when it does not come up. `extra_settings` are
  // lines added to slurm.conf ("MinJobAge=2").
  explicit SlurmCluster(const std::vector<std::string>& extra_settings = {});
  ~SlurmCluster();
  SlurmCluster(const SlurmCluster&) = delete;
  SlurmCluster& operator=(const SlurmCluster&) = delete;

  const std::string& directory() const { return directory_; }
  const std::string& config_file() const { return config_file_; }
  const std::string& partition() const { return partition_; }

  // Runs a Slurm client (scontrol, squeue, ...) against this cluster.
  SlurmClientResult client(const std::string& program, const std::vector<std::string>& arguments) const;
  // The last lines of every daemon's log, for a failure message.
  std::string diagnostics() const;

 private:
  pid_t start_daemon(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& log_name);
  void wait_until_node_is_idle();
  // Stops daemons_[first] and those after it, last first, by their pids.
  void stop_daemons_from(std::size_t first);
  void stop();

  std::string directory_;
  std::string config_file_;
  std::string partition_ = "nerovix";
  std::optional<std::string> previous_conf_;
  bool conf_set_ = false;
  std::vector<pid_t> daemons_;  // in start order
};

}  // namespace nerovix::testing
