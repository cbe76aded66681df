// Opening launch items: real programs, folders and documents in a temporary folder. The
// program started is start_recorder (a copy of it, or a script that runs it), which also
// stands in for the desktop opener, so every start leaves a record of its argv, executable
// and working folder.

#include "platform/shell_open.h"

#include "base/shell_words.h"
#include "platform/message_box.h"
#include "support/start_record.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr fs::perms kDocument = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kExecutable = kDocument | fs::perms::owner_exec;

using Start = StartRecord;

std::string NotFound(const std::string& path) {
    return "找不到“" + path + "”。请确认路径是否正确，然后再试一次。";
}

std::string NoHandler(const std::string& path) {
    return "没有可以打开“" + path + "”的程序。";
}

// Handles events until done holds, for at most 10 s; whether it came to hold.
bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return true;
}

// The pids of this process's children, running or ended and not yet reaped.
std::set<int> Children() {
    std::set<int> children;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        const std::size_t nameEnd = std::getline(stat, line) ? line.rfind(')') : std::string::npos;
        if (nameEnd == std::string::npos)
            continue;
        // "pid (name) state ppid …": the name may hold anything, so read on after its ')'.
        std::istringstream rest(line.substr(nameEnd + 1));
        char state = 0;
        int parent = 0;
        if (rest >> state >> parent && parent == getpid())
            children.insert(std::stoi(entry.path().filename().string()));
    }
    return children;
}

class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        childrenBefore_ = Children();
        // A box that no test expects is answered and counted rather than waiting for a click.
        SetNextMessageBoxAnswers(std::vector<int>(16, kIdOk));
        setenv("START_RECORD", record_.c_str(), 1);
        SetDesktopOpenerForTesting(opener_);
    }

    void TearDown() override {
        // Every child is reaped: none stays behind, running or as a zombie.
        EXPECT_TRUE(NoChildLeft()) << "a child was not reaped";
        fs::current_path(launcherFolder_);
        setenv("PATH", path_.c_str(), 1);
        for (const char* name : {"START_RECORD", "START_GATE", "START_EXIT"})
            unsetenv(name);
        SetDesktopOpenerForTesting("xdg-open");
        SetNextMessageBoxAnswers({});
    }

    // A copy of start_recorder at folder_ + name, folders made on the way.
    std::string Program(const std::string& name) const {
        const std::string path = folder_ + name;
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(START_RECORDER, path, fs::copy_options::overwrite_existing);
        return path;
    }

    std::string File(const std::string& name, const std::string& content,
                     fs::perms perms = kDocument) const {
        const std::string path = folder_ + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        fs::permissions(path, perms);
        return path;
    }

    // The next start recorded (waited for), taken away so that the one after can follow.
    std::optional<Start> NextStart() const {
        if (!WaitUntil([&] { return fs::exists(record_); }))
            return std::nullopt;
        return TakeStartRecord(record_);
    }

    static std::vector<std::string> TextsSince(std::size_t first) {
        std::vector<std::string> texts;
        for (std::size_t i = first; i < ShownMessageBoxes().size(); ++i)
            texts.push_back(ShownMessageBoxes()[i].text);
        return texts;
    }

    // Waits until the children started since SetUp have all ended and been reaped.
    bool NoChildLeft() const {
        return WaitUntil([&] {
            const std::set<int> now = Children();
            return std::includes(childrenBefore_.begin(), childrenBefore_.end(), now.begin(),
                                 now.end());
        });
    }

    QTemporaryDir temp_;
    const std::string root_ = fs::canonical(temp_.path().toStdString()).string();
    const std::string folder_ = root_ + "/";
    const std::string record_ = folder_ + "record";
    const std::string opener_ = Program("opener/open");
    const fs::path launcherFolder_ = fs::current_path();
    const std::string path_ = getenv("PATH") ? getenv("PATH") : "";
    std::set<int> childrenBefore_;
    const std::size_t boxesBefore_ = ShownMessageBoxes().size();
};

TEST_F(ShellOpenTest, ParametersBecomeShellWordsWithNothingRun) {
    const std::string program = Program("bin/prog");
    const struct {
        const char* parameters;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"  one\ttwo  ", {"one", "two"}},
        {R"("two words" 'it''s' a\ b)", {"two words", "its", "a b"}},
        {R"("say \"hi\"" 'single "double"')", {"say \"hi\"", "single \"double\""}},
        {"$(touch made) `touch made` $HOME ~ * ; | &",
         {"$(touch", "made)", "`touch", "made`", "$HOME", "~", "*", ";", "|", "&"}},
        {"-v --name=x -", {"-v", "--name=x", "-"}},
        {"中文 'ünï cødé'", {"中文", "ünï cødé"}},
        {"''", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        ASSERT_TRUE(ShellOpen(program, c.parameters, folder_));
        const std::optional<Start> start = NextStart();
        ASSERT_TRUE(start);
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(start->argv, argv);
        EXPECT_EQ(start->executable, program);
    }
    EXPECT_FALSE(fs::exists(folder_ + "made"));  // no shell ran $() or ``
    EXPECT_TRUE(TextsSince(boxesBefore_).empty());
}

TEST_F(ShellOpenTest, ProgramPathsAreTakenLiterally) {
    const std::string script =
        File("scripts/run me.sh",
             "#!/bin/sh\nexec " + base::QuoteShellWord(START_RECORDER) + " \"$@\"\n", kExecutable);
    const std::string programs[] = {
        Program("with blank/my program"),
        Program("中文文件夹/程序"),
        Program("q'uo\"te $(x) `y`/p;rog&"),
        Program("-lead/-program"),
        script,
    };
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        ASSERT_TRUE(ShellOpen(program, "'x y'", ""));
        const std::optional<Start> start = NextStart();
        ASSERT_TRUE(start);
        // A script runs the recorder itself, which then is its argv[0].
        const std::string ran = program == script ? START_RECORDER : program;
        EXPECT_EQ(start->executable, ran);
        EXPECT_EQ(start->argv, (std::vector<std::string>{ran, "x y"}));
    }
    EXPECT_TRUE(TextsSince(boxesBefore_).empty());
}

TEST_F(ShellOpenTest, ChildGetsNoDescriptorOrSignalStateOfTheLaunchers) {
    const std::string program = Program("bin/prog");
    const int inherited = open("/dev/null", O_RDONLY);  // without O_CLOEXEC
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction pipeBefore {};
    sigaction(SIGPIPE, &ignore, &pipeBefore);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);

    const bool started = ShellOpen(program, "", "");
    const std::optional<Start> start = NextStart();

    pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    sigaction(SIGPIPE, &pipeBefore, nullptr);
    close(inherited);
    ASSERT_TRUE(started);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->descriptors, "");
    std::uint64_t blockedSignals = 1, ignoredSignals = 1;
    std::istringstream(start->signalMasks) >> std::hex >> blockedSignals >> ignoredSignals;
    EXPECT_EQ(blockedSignals, 0u);
    // Only SIGPIPE is checked: glibc leaves its internal signals ignored in any spawned child.
    EXPECT_EQ(ignoredSignals & (std::uint64_t{1} << (SIGPIPE - 1)), 0u);
}

TEST_F(ShellOpenTest, WorkingFolderIsTheGivenOneOrTheLaunchersOwn) {
    Program("bin/prog");
    fs::create_directories(folder_ + "work");
    fs::create_directories(folder_ + "deep/work");
    fs::current_path(root_);
    const struct {
        std::string folder;
        std::string expected;
    } cases[] = {
        {folder_ + "deep/work", folder_ + "deep/work"},
        {"", root_},
        {"work", folder_ + "work"},  // relative to the launcher's folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The program's relative path names it from the launcher's folder, not the working one.
        ASSERT_TRUE(ShellOpen("bin/prog", "", c.folder));
        const std::optional<Start> start = NextStart();
        ASSERT_TRUE(start);
        EXPECT_EQ(start->folder, c.expected);
        EXPECT_EQ(start->executable, folder_ + "bin/prog");
        EXPECT_EQ(start->argv, std::vector<std::string>{"bin/prog"});
    }
}

TEST_F(ShellOpenTest, BareNamesAreLookedUpOnPathAsExecvpDoes) {
    File("a/first", "not executable");
    const std::string first = Program("b/first");
    fs::create_directories(folder_ + "a/second");
    const std::string second = Program("b/second");
    const std::string third = Program("here/third");
    const std::string notes = File("here/-notes", "plain text\n", kExecutable);
    fs::current_path(folder_ + "here");
    // The empty last entry is the current folder.
    setenv("PATH", (folder_ + "a:" + folder_ + "b:").c_str(), 1);
    const struct {
        const char* name;
        std::string executable;
        std::vector<std::string> argv;
    } cases[] = {
        {"first", first, {"first", "p"}},     // the non-executable file first is passed over
        {"second", second, {"second", "p"}},  // and so is a folder
        {"third", third, {"third", "p"}},
        // Found in the current folder, neither ELF nor script: the opener, with an absolute
        // path that cannot pass for an option.
        {"-notes", opener_, {opener_, notes}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ShellOpen(c.name, "p", ""));
        const std::optional<Start> start = NextStart();
        ASSERT_TRUE(start);
        EXPECT_EQ(start->executable, c.executable);
        EXPECT_EQ(start->argv, c.argv);
    }
    EXPECT_TRUE(TextsSince(boxesBefore_).empty());
}

TEST_F(ShellOpenTest, FoldersDocumentsAndUrlsGoToTheOpenerAlone) {
    const std::string folder = folder_ + "docs";
    fs::create_directories(folder);
    const std::string targets[] = {
        folder,
        folder + "/",
        File("docs/read me 中文.txt", "text"),
        File("docs/plain", "echo not a script\n", kExecutable),
        File("docs/hash", "#", kExecutable),
        File("docs/empty", "", kExecutable),
        "https://example.org/a b?q=$(x)&r=`y`",
        "mailto:someone@example.org",
        "MailTo:someone@example.org",
        "svn+ssh://host/repo",
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(ShellOpen(target, "ignored words", folder_ + "no such folder"));
        const std::optional<Start> start = NextStart();
        ASSERT_TRUE(start);
        EXPECT_EQ(start->executable, opener_);
        EXPECT_EQ(start->argv, (std::vector<std::string>{opener_, target}));
    }
    ASSERT_TRUE(NoChildLeft());
    EXPECT_FALSE(fs::exists(record_));  // nothing but the opener started
    EXPECT_TRUE(TextsSince(boxesBefore_).empty());
}

// What the opener starts for a folder or document inherits the opener's working folder:
// the one given when it is a folder, else the launcher's own (a URL names no folder).
TEST_F(ShellOpenTest, TheOpenerRunsInTheGivenFolderWhenThereIsOne) {
    const std::string docs = folder_ + "文档 一";
    const std::string note = File("文档 一/note.txt", "text");
    fs::current_path(root_);
    const struct {
        std::string target;
        std::string folder;
        std::string expected;
    } cases[] = {
        {docs, docs, docs},
        {note, docs + "/", docs},
        {note, folder_ + "gone", root_},
        {"https://example.org/a/b", "https://example.org/a/", root_},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + " in " + c.folder);
        ASSERT_TRUE(ShellOpen(c.target, "", c.folder));
        const std::optional<Start> start = NextStart();
        ASSERT_TRUE(start);
        EXPECT_EQ(start->executable, opener_);
        EXPECT_EQ(start->folder, c.expected);
    }
    EXPECT_TRUE(TextsSince(boxesBefore_).empty());
}

TEST_F(ShellOpenTest, FailuresToStartAreToldAtOnce) {
    const std::string program = Program("bin/prog");
    const std::string broken = File("bin/broken", "\177ELF but no image", kExecutable);
    const std::string orphan = File("bin/orphan", "#!/no/such/interpreter\n", kExecutable);
    const std::string document = File("doc.txt", "text");
    const std::string missing = folder_ + "missing folder";
    const struct {
        std::string file;
        std::string folder;
        std::string opener;  // "" = the recording one
        std::string text;
    } cases[] = {
        {"no-such-program-anywhere", "", "", NotFound("no-such-program-anywhere")},
        {folder_ + "missing", "", "", NotFound(folder_ + "missing")},
        {program + "/", "", "", NotFound(program + "/")},
        {program + '\0' + "x", "", "", NotFound(program + '\0' + "x")},
        {"not a scheme://x", "", "", NotFound("not a scheme://x")},
        {program, missing, "", "无法启动“" + program + "”：工作文件夹“" + missing + "”不存在。"},
        {broken, "", "", "无法启动“" + broken + "”：文件格式无法执行。"},
        {orphan, "", "", "无法启动“" + orphan + "”：找不到程序或它的解释程序。"},
        {document, "", folder_ + "no-opener", NoHandler(document)},
        {"https://example.org/", "", "no-such-opener-anywhere", NoHandler("https://example.org/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SetDesktopOpenerForTesting(c.opener.empty() ? opener_ : c.opener);
        const std::size_t before = ShownMessageBoxes().size();
        EXPECT_FALSE(ShellOpen(c.file, "", c.folder));
        ASSERT_EQ(TextsSince(before), std::vector<std::string>{c.text});
        EXPECT_EQ(ShownMessageBoxes().back().flags, kMbIconError);
        EXPECT_EQ(ShownMessageBoxes().back().title, "提示：");
    }
    EXPECT_FALSE(fs::exists(record_));  // nothing started
}

TEST_F(ShellOpenTest, OpenerFailureIsToldWhenItEndsWithoutBlocking) {
    const std::string document = File("doc.txt", "text");
    const std::string program = Program("bin/prog");
    const std::string gate = folder_ + "gate";
    setenv("START_GATE", gate.c_str(), 1);  // the child ends only once the gate exists
    const struct {
        std::string file;
        const char* exitCode;
        std::optional<std::string> text;
    } cases[] = {
        {document, "0", std::nullopt},        {document, "2", NotFound(document)},
        {document, "3", NoHandler(document)}, {document, "4", NoHandler(document)},
        {program, "3", std::nullopt},  // how a program ends is its own business
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.exitCode) + " " + c.file);
        fs::remove(gate);
        setenv("START_EXIT", c.exitCode, 1);
        const std::size_t before = ShownMessageBoxes().size();
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(ShellOpen(c.file, "", ""));
        EXPECT_LT(timer.elapsed(), 5000);  // returned while the child still waits at the gate
        ASSERT_TRUE(NextStart());
        std::ofstream{gate};
        ASSERT_TRUE(NoChildLeft());
        if (c.text) {
            ASSERT_TRUE(WaitUntil([&] { return ShownMessageBoxes().size() > before; }));
        }
        QThread::msleep(50);
        QCoreApplication::processEvents();
        EXPECT_EQ(TextsSince(before),
                  c.text ? std::vector<std::string>{*c.text} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace platform
