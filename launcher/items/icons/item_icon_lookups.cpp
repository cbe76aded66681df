#include "launcher/items/icons/item_icon_lookups.h"

#include "launcher/items/icons/item_icons.h"
#include "platform/icons.h"

#include <QHash>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Threads that look up icons while none hangs; each hanging look-up adds one, so that the
// others still have theirs.
constexpr int kLookUpThreads = 2;
// Finished look-ups are shared by the rows of the same icon file and number that ask within
// this time (thousands of items of one file type, say); later rows look again, so a changed
// file shows its new icon.
constexpr int kSharedForMs = 5000;

struct LateRow {
    QPointer<QTreeWidget> view;
    std::function<void(int)> show;
};

struct LookUpJob {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<platform::IconLookUp> answer;  // guarded by mutex
    // Window thread only: whether it missed its wait, and the rows waiting for it.
    bool late = false;
    std::vector<LateRow> lateRows;
    // Window thread only: the answer's image in the image list that last asked for it, so
    // that the other rows of that list that share the look-up add it again rather than
    // making it anew.
    QPointer<ItemImageList> imageList;
    int image = -1;

    bool isAnswered() {
        std::lock_guard lock(mutex);
        return answer.has_value();
    }
    std::optional<platform::IconLookUp> waitForAnswer(std::chrono::milliseconds time) {
        std::unique_lock lock(mutex);
        answered.wait_for(lock, time, [this] { return answer.has_value(); });
        return answer;
    }
};

using JobKey = QPair<QString, int>;

class IconLookUps;

struct PendingLookUp {
    IconLookUps* owner;
    JobKey key;
    std::shared_ptr<LookUpJob> job;
};

// Look-ups waiting for a pool thread. The pool runs one task without captures per look-up,
// and the task takes the oldest from here: the look-up is handed over under this lock, which
// the thread sanitizer sees, not inside the task, which the pool passes on under Qt's own
// locks, which it cannot see (every look-up would be reported as a race).
class PendingLookUps {
public:
    void Push(PendingLookUp lookUp) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(lookUp));
    }
    PendingLookUp Pop() {
        std::lock_guard lock(mutex_);
        PendingLookUp next = std::move(queue_.front());
        queue_.pop_front();
        return next;
    }

private:
    std::mutex mutex_;
    std::deque<PendingLookUp> queue_;
};

PendingLookUps& pendingLookUps() {
    static auto* pending = new PendingLookUps;  // never deleted: stuck threads outlive main
    return *pending;
}

class IconLookUps : public QObject {
public:
    IconLookUps() { pool_->setMaxThreadCount(kLookUpThreads); }

    int Request(QTreeWidget* view, const std::string& ico, std::int32_t index,
                std::function<void(int)> showLater) {
        const std::shared_ptr<LookUpJob> job = jobFor(JobKey(QString::fromStdString(ico), index));
        const auto wait = job->late || hanging_ > 0 ? std::chrono::milliseconds(0)
                                                    : std::chrono::milliseconds(kIconLookUpWaitMs);
        if (const auto answer = job->waitForAnswer(wait))
            return imageIn(view, *job, *answer);
        if (!std::exchange(job->late, true))
            setHanging(hanging_ + 1);
        job->lateRows.push_back({view, std::move(showLater)});
        return AddGenericIcon(view);
    }

private:
    static int imageIn(QTreeWidget* view, LookUpJob& job, const platform::IconLookUp& answer) {
        ItemImageList* list = &ImageListOf(view);
        if (job.imageList == list)
            return list->AddAgain(job.image);
        job.image = AddLookedUpIcon(view, answer);
        job.imageList = list;
        return job.image;
    }

    std::shared_ptr<LookUpJob> jobFor(const JobKey& key) {
        if (const auto found = jobs_.constFind(key); found != jobs_.constEnd())
            return *found;
        auto job = std::make_shared<LookUpJob>();
        if (jobs_.isEmpty())
            QTimer::singleShot(kSharedForMs, this, [this] { forgetAnswered(); });
        jobs_.insert(key, job);
        pendingLookUps().Push({this, key, job});
        pool_->start([] { lookUpNext(); });
        return job;
    }

    // On a pool thread.
    static void lookUpNext() {
        const PendingLookUp next = pendingLookUps().Pop();
        platform::IconLookUp answer = platform::LookUpIcon(next.key.first, next.key.second);
        {
            std::lock_guard lock(next.job->mutex);
            next.job->answer = std::move(answer);
        }
        next.job->answered.notify_all();
        QMetaObject::invokeMethod(
            next.owner, [owner = next.owner, job = next.job] { owner->showLate(*job); },
            Qt::QueuedConnection);
    }

    // On the window thread, once a job has answered.
    void showLate(LookUpJob& job) {
        if (!std::exchange(job.late, false))
            return;
        setHanging(hanging_ - 1);
        for (const LateRow& late : std::exchange(job.lateRows, {}))
            if (late.view)
                late.show(AddLookedUpIcon(late.view, *job.answer));
    }

    void setHanging(int hanging) {
        hanging_ = hanging;
        pool_->setMaxThreadCount(kLookUpThreads + hanging_);
    }

    void forgetAnswered() {
        for (auto job = jobs_.begin(); job != jobs_.end();)
            job = (*job)->isAnswered() ? jobs_.erase(job) : std::next(job);
        if (!jobs_.isEmpty())
            QTimer::singleShot(kSharedForMs, this, [this] { forgetAnswered(); });
    }

    // Never deleted: a thread stuck on a dead mount must not hold up the end of the process.
    QThreadPool* pool_ = new QThreadPool;
    QHash<JobKey, std::shared_ptr<LookUpJob>> jobs_;
    int hanging_ = 0;  // jobs that missed their wait and have not answered yet
};

IconLookUps& lookUps() {
    static IconLookUps* lookUps = new IconLookUps;  // never deleted, like its threads
    return *lookUps;
}

}  // namespace

int LookUpItemIcon(QTreeWidget* view, const std::string& ico, std::int32_t index,
                   std::function<void(int image)> showLater) {
    return lookUps().Request(view, ico, index, std::move(showLater));
}
