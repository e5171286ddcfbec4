#pragma once

// A stretch of a text: where it starts and how many characters it holds (paragraph ends count as one).
struct TextRange {
    int location = 0;
    int length = 0;
    bool operator==(const TextRange&) const = default;
};
