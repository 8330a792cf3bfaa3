#include "dbaccess/OpenTogether.h"

#include "dbaccess/Database.h"
#include "dbaccess/Error.h"
#include "dbaccess/Query.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace dbaccess {

namespace {

// One query's statement and what running it gave.
struct Job {
    Query* query = nullptr;
    Query::Statement statement;
    ResultSet rows;
    std::exception_ptr failure;
};

// A session and the statements it runs, one after the other.
struct Lane {
    Connection* session = nullptr;
    std::unique_ptr<Connection> furtherSession;  // opened for this call, closed at its end
    std::vector<Job*> jobs;
};

[[noreturn]] void rethrowOpening(const Job& job)
{
    try {
        std::rethrow_exception(job.failure);
    } catch (Error& e) {
        job.query->addOpeningContext(e);
        throw;
    }
}

// The queries' sessions: per connection, its own session and up to one
// further session per further query; statements dealt in the queries' order.
std::vector<Lane> planLanes(std::vector<Job>& jobs)
{
    std::vector<std::pair<Connection*, std::vector<Job*>>> byConnection;
    for (Job& job : jobs) {
        Connection* connection = nullptr;
        try {
            connection = &job.query->database().connection();
        } catch (Error& e) {
            job.query->addOpeningContext(e);
            throw;
        }
        auto it = std::find_if(byConnection.begin(), byConnection.end(), [&](const auto& c) { return c.first == connection; });
        if (it == byConnection.end())
            it = byConnection.insert(byConnection.end(), {connection, {}});
        it->second.push_back(&job);
    }
    std::vector<Lane> lanes;
    for (auto& [connection, connectionJobs] : byConnection) {
        const std::size_t first = lanes.size();
        lanes.push_back(Lane{connection, nullptr, {}});
        while (lanes.size() - first < connectionJobs.size()) {
            std::unique_ptr<Connection> further = connection->openReader();
            if (!further)
                break;
            Connection* session = further.get();
            lanes.push_back(Lane{session, std::move(further), {}});
        }
        const std::size_t count = lanes.size() - first;
        for (std::size_t i = 0; i < connectionJobs.size(); ++i)
            lanes[first + i % count].jobs.push_back(connectionJobs[i]);
    }
    return lanes;
}

void runLane(Lane& lane, CancelToken& stop)
{
    for (Job* job : lane.jobs) {
        try {
            const CancelScope scope(stop, *lane.session);
            job->rows = lane.session->execute(job->statement.sql, job->statement.params);
        } catch (...) {
            // As one after the other: what comes after a failure does not run.
            job->failure = std::current_exception();
            return;
        }
    }
}

// Runs the lanes; gives what whileWaiting threw, if anything.
std::exception_ptr runLanes(std::vector<Lane>& lanes, CancelToken& stop, const OpenOptions& options)
{
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t running = 0;
    std::vector<std::jthread> threads;  // joined on every way out
    threads.reserve(lanes.size());
    const bool callerWaits = static_cast<bool>(options.whileWaiting);
    for (std::size_t i = callerWaits ? 0 : 1; i < lanes.size(); ++i) {
        Lane& lane = lanes[i];
        {
            std::lock_guard lock(mutex);
            ++running;
        }
        try {
            threads.emplace_back([&lane, &stop, &mutex, &finished, &running] {
                runLane(lane, stop);
                std::lock_guard lock(mutex);
                --running;
                finished.notify_all();
            });
        } catch (const std::system_error&) {
            // No thread to be had: this session's statements run here.
            {
                std::lock_guard lock(mutex);
                --running;
            }
            runLane(lane, stop);
        }
    }
    if (!callerWaits)
        runLane(lanes.front(), stop);

    std::exception_ptr callbackFailure;
    std::unique_lock lock(mutex);
    while (!finished.wait_for(lock, options.waitInterval, [&] { return running == 0; })) {
        if (!callerWaits || callbackFailure)
            continue;
        lock.unlock();
        try {
            options.whileWaiting();
        } catch (...) {
            callbackFailure = std::current_exception();
            stop.cancel();
        }
        lock.lock();
    }
    return callbackFailure;
}

} // namespace

int openTogether(std::span<Query* const> queries, const OpenOptions& options)
{
    std::vector<Job> jobs;
    jobs.reserve(queries.size());  // the lanes point into it
    for (Query* query : queries)
        if (query && !query->isActive())
            jobs.push_back(Job{query, query->statement(), {}, {}});
    if (jobs.empty())
        return 0;
    if (options.cancel)
        options.cancel->throwIfCancelled();

    // The call's own stop: it follows the caller's cancel, and stops the
    // statements when whileWaiting fails.
    CancelToken stop;
    std::optional<CancelScope> followCaller;
    if (options.cancel)
        followCaller.emplace(*options.cancel, stop);

    std::vector<Lane> lanes = planLanes(jobs);
    const std::exception_ptr callbackFailure = runLanes(lanes, stop, options);

    if (options.cancel)
        options.cancel->throwIfCancelled();
    if (callbackFailure)
        std::rethrow_exception(callbackFailure);
    // As one after the other: the queries before the first failure open.
    for (Job& job : jobs) {
        if (job.failure)
            rethrowOpening(job);
        job.query->openWith(std::move(job.rows));
    }
    return static_cast<int>(lanes.size());
}

int openTogether(std::initializer_list<Query*> queries, const OpenOptions& options)
{
    return openTogether(std::span<Query* const>(queries.begin(), queries.size()), options);
}

} // namespace dbaccess
