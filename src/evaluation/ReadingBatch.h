#pragma once

// The scope of a batch of rows read once for many readers: while an object of a class derived from
// ReadingBatch<T> lives, T::active() gives it (the innermost one when they nest), and the readers take
// their rows from it instead of querying each for itself.
template<class T> class ReadingBatch
{
public:
    ReadingBatch(const ReadingBatch &) = delete;
    ReadingBatch &operator=(const ReadingBatch &) = delete;

    static T *active() { return current(); }

protected:
    ReadingBatch()
        : m_previous(current())
    {
        current() = static_cast<T *>(this);
    }
    ~ReadingBatch() { current() = m_previous; }

private:
    static T *&current()
    {
        static T *batch = nullptr;
        return batch;
    }

    T *m_previous;
};
