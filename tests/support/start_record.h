#pragma once
// Reading what start_recorder wrote about how it was started.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// How start_recorder was started.
struct StartRecord {
    std::string executable;
    std::string folder;
    std::string descriptors;  // those above 2, each followed by a blank
    std::string signalMasks;  // blocked and ignored, in hex
    std::vector<std::string> argv;
};

// The record in the file at path, which is then removed so that the next start can follow;
// nullopt when there is no whole record.
inline std::optional<StartRecord> TakeStartRecord(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> fields;
    for (std::string field; std::getline(in, field, '\0');)
        fields.push_back(field);
    std::error_code error;
    std::filesystem::remove(path, error);
    if (fields.size() < 5)
        return std::nullopt;
    return StartRecord{
        fields[0], fields[1], fields[2], fields[3], {fields.begin() + 4, fields.end()}};
}
