#pragma once
// The figures of the running download: the size text of the status label and the position
// of the progress bar.

#include <cstdint>
#include <string>

class QProgressBar;

// bytes in KB (unit 1, also for 0 and below), MB (2) or GB (3) as plain decimal text (up to
// 13 significant digits, never an exponent, no trailing zeros), cut (not rounded) to at most
// two decimals: 1572864 in MB gives "1.5", 1234567 gives "1.17", 50 gives "0.00". Any other
// unit gives "参数错误".
std::string FormatByteSize(std::int64_t bytes, int unit);

// The status label's text: "文件大小：done/totalMB速度：speedKB". The speed is the average of
// this transfer in KB (1024 bytes) per second: received * 1000 / elapsed milliseconds.
std::string ProgressText(std::int64_t total, std::int64_t done, std::int32_t elapsed,
                         std::int64_t received);

// Moves the bar to base::BarPosition of done and total in the bar's range, and returns the
// position shown.
int SetBarPosition(QProgressBar& bar, std::int64_t done, std::int64_t total);
