#pragma once
/// \file
/// VEK::editlog::basic_editstreambuf: a stream buffer that hands what is
/// written to it to a sink, one piece per line: a piece ends at every line
/// feed (the sink receives the text up to and including it) or when the
/// 510-character put area is full. A mutex serialises writers, so several
/// threads may write to the standard streams it is installed in.
///
/// The sink has addTextFromEditStream(const CharT*) for the character type.

#include <mutex>
#include <streambuf>
#include <string>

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
        std::lock_guard lock(m_mutex);
        return overflowLocked(c);
    }

    int sync() override
    {
        std::lock_guard lock(m_mutex);
        overflowLocked(Traits::eof());
        return 0;
    }

    std::streamsize xsputn(const CharT* text, std::streamsize count) override
    {
        std::lock_guard lock(m_mutex);
        std::streamsize taken = 0;
        while (taken < count) {
            const std::streamsize room = this->epptr() - this->pptr();
            if (room == 0) {
                overflowLocked(Traits::to_int_type(text[taken++]));
                continue;
            }
            const std::streamsize piece = std::min(room, count - taken);
            Traits::copy(this->pptr(), text + taken, static_cast<std::size_t>(piece));
            this->pbump(static_cast<int>(piece));
            const bool hasLineFeed = Traits::find(text + taken, static_cast<std::size_t>(piece), CharT('\n'));
            taken += piece;
            if (hasLineFeed)
                overflowLocked(Traits::eof());
        }
        return taken;
    }

private:
    static constexpr std::size_t PutAreaSize = BufferSize - 2;

    /// Stores `c` unless it is end-of-file, gives the text to the sink and
    /// empties the put area.
    IntType overflowLocked(IntType c)
    {
        CharT* end = this->pptr();
        if (!Traits::eq_int_type(c, Traits::eof()))
            *end++ = Traits::to_char_type(c);
        *end = CharT();
        if (end != m_buffer)
            m_sink->addTextFromEditStream(m_buffer);
        resetPutArea();
        return Traits::eq_int_type(c, Traits::eof()) ? Traits::eof() : c;
    }

    void resetPutArea() { this->setp(m_buffer, m_buffer + PutAreaSize); }

    CharT m_buffer[BufferSize];
    std::mutex m_mutex;
    Sink* m_sink;
};

} // namespace VEK::editlog
