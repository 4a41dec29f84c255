// SPDX-License-Identifier: GPL-3.0-or-later
// A program run for a test, read line by line.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <string>
#include <vector>

namespace varnix::test {

constexpr int kWaitMs = 15000;

// A program run for the test, read line by line.
class LineReader {
public:
    LineReader(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment) {
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program, arguments);
        process_.waitForStarted(kWaitMs);
    }
    ~LineReader() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(kWaitMs)) {
            process_.kill();
            process_.waitForFinished(kWaitMs);
        }
    }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Waits until a line equal to `line` came (at any time so far).
    bool waitForLine(const std::string& line) {
        return waitUntil(
            [&] { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); });
    }

    // Waits until `count` lines starting with `prefix` came and gives them all.
    std::vector<std::string> linesStarting(const std::string& prefix, std::size_t count) {
        std::vector<std::string> matching;
        waitUntil([&] {
            matching.clear();
            for (const std::string& line : lines_)
                if (line.rfind(prefix, 0) == 0)
                    matching.push_back(line);
            return matching.size() >= count;
        });
        return matching;
    }

    // Closes the program's input, waits for it to end and reads what it still said.
    bool finish() {
        process_.closeWriteChannel();
        const bool ended = process_.waitForFinished(kWaitMs);
        while (process_.canReadLine())
            lines_.push_back(process_.readLine().trimmed().toStdString());
        const QByteArray rest = process_.readAll().trimmed();
        if (!rest.isEmpty())
            lines_.push_back(rest.toStdString());
        return ended;
    }

    std::string everything() const {
        std::string text;
        for (const std::string& line : lines_)
            text += line + "\n";
        return text;
    }

private:
    template <typename Done> bool waitUntil(Done done) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > kWaitMs || process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(100);
            while (process_.canReadLine())
                lines_.push_back(process_.readLine().trimmed().toStdString());
        }
        return true;
    }

    QProcess process_;
    std::vector<std::string> lines_;
};

} // namespace varnix::test
