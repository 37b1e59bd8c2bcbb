// SPDX-License-Identifier: Apache-2.0
// The items of a list box: an ordered sequence of 8-bit texts that stays fast
// for sorted insertion of many thousands of items.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

// Compares without regard to the case of ASCII letters; other bytes compare
// as they are. Negative, zero or positive like strcmp.
int CompareIgnoringCase(std::string_view a, std::string_view b);

// The list box's collation: letters compare without regard to case (ASCII
// letters; other bytes as they are), and texts equal that way fall back to
// plain byte order, so the order never depends on insertion order.
int CompareItemTexts(std::string_view a, std::string_view b);

// The items in blocks of a bounded size: inserting in the middle moves at most
// one block's texts, where one flat array would move half of all of them (a
// sorted fill of n items would cost n * n / 4 moves).
class ItemList {
public:
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    // index < Size()
    const std::string& At(std::size_t index) const;
    void Set(std::size_t index, std::string text);
    // index <= Size()
    void Insert(std::size_t index, std::string text);
    // Inserts after every item that sorts before or equal to text (ascending),
    // or after every item that sorts after or equal to it (descending), by
    // binary search; returns the index it took. Assumes the list is in that
    // order already.
    std::size_t InsertSorted(std::string text, bool descending);
    void Erase(std::size_t index);
    void Clear();
    // The first index from start on, wrapping round past the end, whose text
    // matches; kNotFound when none does.
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
    std::size_t FindFrom(std::size_t start, const std::function<bool(const std::string&)>& matches) const;
    // Calls visit with every text in order.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const auto& block : blocks_) {
            for (const std::string& text : block) visit(text);
        }
    }

private:
    struct Position {
        std::size_t block;
        std::size_t offset;
    };
    Position Locate(std::size_t index) const;
    std::size_t IndexOf(Position position) const;
    void InsertAt(Position position, std::string text);

    std::vector<std::vector<std::string>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace pm
