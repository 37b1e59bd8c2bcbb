// SPDX-License-Identifier: Apache-2.0
// The list box's item store and its collation.
#include "pm/listbox_items.h"

#include "pm/text_cut.h"

#include <algorithm>
#include <iterator>

namespace pm {

namespace {

// Large enough that walking the blocks to find an index stays short, small
// enough that moving one block's texts on an insert is cheap.
constexpr std::size_t kBlockCapacity = 128;

// Every byte with A to Z folded to a to z: a lookup, as sorting a long list
// compares many thousands of times.
struct FoldTable {
    unsigned char folded[256];
    constexpr FoldTable() : folded() {
        for (int c = 0; c < 256; ++c) folded[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
};
constexpr FoldTable kFold;

unsigned char FoldCase(unsigned char c) { return kFold.folded[c]; }

}  // namespace

int CompareIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
        unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return 0;
}

int CompareItemTexts(std::string_view a, std::string_view b) {
    if (int folded = CompareIgnoringCase(a, b)) return folded;
    int bytes = a.compare(b);
    return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

const std::string& ItemList::At(std::size_t index) const {
    Position p = Locate(index);
    return blocks_[p.block][p.offset];
}

void ItemList::Set(std::size_t index, std::string text) {
    Position p = Locate(index);
    blocks_[p.block][p.offset] = std::move(text);
}

void ItemList::Insert(std::size_t index, std::string text) { InsertAt(Locate(index), std::move(text)); }

std::size_t ItemList::InsertSorted(std::string text, bool descending) {
    auto goesBefore = [&](const std::string& item) {
        int order = CompareItemTexts(text, item);
        return descending ? order > 0 : order < 0;
    };
    // The first block whose last item the text goes before holds the place.
    auto block = std::partition_point(blocks_.begin(), blocks_.end(),
                                      [&](const std::vector<std::string>& b) { return !goesBefore(b.back()); });
    Position p{};
    if (block == blocks_.end()) {
        p = Locate(size_);
    } else {
        auto item =
            std::partition_point(block->begin(), block->end(), [&](const std::string& s) { return !goesBefore(s); });
        p = Position{static_cast<std::size_t>(block - blocks_.begin()),
                     static_cast<std::size_t>(item - block->begin())};
    }
    std::size_t index = IndexOf(p);
    InsertAt(p, std::move(text));
    return index;
}

void ItemList::Erase(std::size_t index) {
    Position p = Locate(index);
    auto& block = blocks_[p.block];
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(p.offset));
    if (block.empty()) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(p.block));
    --size_;
}

void ItemList::Clear() {
    blocks_.clear();
    size_ = 0;
}

std::size_t ItemList::FindFrom(std::size_t start, const std::function<bool(const std::string&)>& matches) const {
    if (size_ == 0) return kNotFound;
    Position from = Locate(start % size_);
    // Walks the blocks once round, from the starting item back to it.
    std::size_t index = start % size_;
    std::size_t b = from.block;
    std::size_t offset = from.offset;
    for (std::size_t seen = 0; seen < size_; ++seen) {
        if (matches(blocks_[b][offset])) return index;
        if (++offset == blocks_[b].size()) {
            offset = 0;
            b = (b + 1) % blocks_.size();
        }
        index = (index + 1) % size_;
    }
    return kNotFound;
}

ItemList::Position ItemList::Locate(std::size_t index) const {
    if (blocks_.empty()) return Position{0, 0};
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        if (index < blocks_[b].size()) return Position{b, index};
        index -= blocks_[b].size();
    }
    // One past the last item.
    return Position{blocks_.size() - 1, blocks_.back().size()};
}

std::size_t ItemList::IndexOf(Position position) const {
    std::size_t index = position.offset;
    for (std::size_t b = 0; b < position.block; ++b) index += blocks_[b].size();
    return index;
}

void ItemList::InsertAt(Position p, std::string text) {
    if (blocks_.empty()) {
        blocks_.emplace_back();
        p = Position{0, 0};
    }
    if (blocks_[p.block].size() >= kBlockCapacity) {
        // Split the full block in halves. Everything that can fail (memory)
        // happens before a text moves, so a failure leaves the list as it was.
        blocks_.reserve(blocks_.size() + 1);
        auto& full = blocks_[p.block];
        auto middle = full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2);
        std::vector<std::string> tail(std::make_move_iterator(middle), std::make_move_iterator(full.end()));
        full.erase(middle, full.end());
        std::size_t kept = full.size();
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(p.block) + 1, std::move(tail));
        if (p.offset > kept) p = Position{p.block + 1, p.offset - kept};
    }
    auto& block = blocks_[p.block];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(p.offset), std::move(text));
    ++size_;
}

}  // namespace pm
