// A first-in first-out queue with a capacity that pushes its oldest element out.
#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/async/observable.h"

namespace OrvLib::Extensions {

/// `Enqueue` beyond the capacity takes the oldest element out and reports it before appending. A subscriber that
/// enqueues from its handler finds room for its element, so the queue then holds one element over its capacity, and
/// keeps that size: each later `Enqueue` pushes out one element only.
template <class T>
class FixedQueue {
public:
    static constexpr int DefaultLength = 4096;

    FixedQueue() : FixedQueue(DefaultLength) {}
    explicit FixedQueue(int length) : _length(length) {
        if (length < 1) throw std::invalid_argument("a fixed queue holds at least one element");
    }

    int Length() const { return _length; }
    int Count() const { return static_cast<int>(_items.size()); }
    bool Contains(const T& item) const { return std::ranges::find(_items, item) != _items.end(); }
    void Clear() { _items.clear(); }
    std::vector<T> ToArray() const { return {_items.begin(), _items.end()}; }
    const T& Peek() const { return _items.at(0); }
    T Dequeue() {
        if (_items.empty()) throw std::out_of_range("the queue is empty");
        T item = std::move(_items.front());
        _items.pop_front();
        return item;
    }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

    void Enqueue(T item) {
        if (Count() >= _length) {
            T oldest = std::move(_items.front());
            _items.pop_front();
            if (_onExtruded) _onExtruded->OnNext(oldest);
        }
        _items.push_back(std::move(item));
    }
    /// Removes every element equal to `item`, keeping the order of the rest, without reports.
    void Remove(const T& item) {
        std::vector<T> rest;
        for (auto& element : _items)
            if (!(element == item)) rest.push_back(element);
        _items.clear();
        for (auto& element : rest) Enqueue(std::move(element));
    }
    /// The pushed-out elements, from the first request on.
    yk::Observable<T> OnExtrudedAsObservable() {
        if (!_onExtruded) _onExtruded = std::make_unique<yk::Subject<T>>();
        return _onExtruded->AsObservable();
    }

private:
    std::deque<T> _items;
    std::unique_ptr<yk::Subject<T>> _onExtruded;
    int _length;
};

}  // namespace OrvLib::Extensions
