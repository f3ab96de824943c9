#pragma once
/// \file
/// VEK::editlog::basic_editstreambuf: a stream buffer that hands what is
/// written to it to a sink, one piece per line: a piece ends at every line
/// feed (the sink receives the text up to and including it) or when the
/// 510-character put area is full. A mutex serialises writers, so several
/// threads may write to the standard streams it is installed in; it is
/// never held while the sink runs.
///
/// The sink has addTextFromEditStream(const CharT*) for the character type.

#include <mutex>
#include <streambuf>
#include <string>
#include <vector>

namespace VEK::editlog {

template <typename CharT, typename Sink, std::size_t BufferSize = 512>
class basic_editstreambuf : public std::basic_streambuf<CharT> {
    using Base = std::basic_streambuf<CharT>;
    using Traits = typename Base::traits_type;
    using IntType = typename Base::int_type;

public:
    explicit basic_editstreambuf(Sink* sink) : m_sink(sink) { resetPutArea(); }
    basic_editstreambuf(const basic_editstreambuf&) = delete;
    basic_editstreambuf& operator=(const basic_editstreambuf&) = delete;

protected:
    IntType overflow(IntType c) override
    {
        Pieces pieces;
        {
            std::lock_guard lock(m_mutex);
            takePiece(c, pieces);
        }
        deliver(pieces);
        return Traits::eq_int_type(c, Traits::eof()) ? Traits::eof() : c;
    }

    int sync() override
    {
        Pieces pieces;
        {
            std::lock_guard lock(m_mutex);
            takePiece(Traits::eof(), pieces);
        }
        deliver(pieces);
        return 0;
    }

    std::streamsize xsputn(const CharT* text, std::streamsize count) override
    {
        Pieces pieces;
        std::streamsize taken = 0;
        {
            std::lock_guard lock(m_mutex);
            while (taken < count) {
                const std::streamsize room = this->epptr() - this->pptr();
                if (room == 0) {
                    takePiece(Traits::to_int_type(text[taken++]), pieces);
                    continue;
                }
                const std::streamsize piece = std::min(room, count - taken);
                Traits::copy(this->pptr(), text + taken, static_cast<std::size_t>(piece));
                this->pbump(static_cast<int>(piece));
                const bool hasLineFeed = Traits::find(text + taken, static_cast<std::size_t>(piece), CharT('\n'));
                taken += piece;
                if (hasLineFeed)
                    takePiece(Traits::eof(), pieces);
            }
        }
        deliver(pieces);
        return taken;
    }

private:
    static constexpr std::size_t PutAreaSize = BufferSize - 2;
    using Pieces = std::vector<std::basic_string<CharT>>;

    /// Stores `c` unless it is end-of-file, moves the text to `pieces` and
    /// empties the put area. Called with the mutex held.
    void takePiece(IntType c, Pieces& pieces)
    {
        CharT* end = this->pptr();
        if (!Traits::eq_int_type(c, Traits::eof()))
            *end++ = Traits::to_char_type(c);
        if (end != m_buffer)
            pieces.emplace_back(m_buffer, end);
        resetPutArea();
    }

    /// Hands the pieces to the sink with the mutex released: a sink that
    /// writes to the same stream again (a log handler that prints) enters
    /// the buffer afresh instead of waiting on a lock its own thread holds.
    void deliver(const Pieces& pieces)
    {
        for (const std::basic_string<CharT>& piece : pieces)
            m_sink->addTextFromEditStream(piece.c_str());
    }

    void resetPutArea() { this->setp(m_buffer, m_buffer + PutAreaSize); }

    CharT m_buffer[BufferSize];
    std::mutex m_mutex;
    Sink* m_sink;
};

} // namespace VEK::editlog
