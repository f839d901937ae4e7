#pragma once
// The stream by which the Access reader (access_reader_main.cpp, a process of its own) hands an
// Access file's tables and rows to the program (access_file.h). Each frame is one byte of kind,
// its payload's length (four bytes, least significant first) and the payload. A value is never
// sent as text that the program would parse back: whole numbers, doubles, money and dates go as
// their bytes; only text is text (UTF-8) and a fixed decimal its digits as written.
//
// The stream: kMagic, a Format frame, then for each table a Table frame, its Column frames, its
// Row frames and a TableEnd frame; last an End frame. A reader that cannot go on sends an Error
// frame with what stopped it instead.

#include <cstdint>

namespace access_frames {

inline constexpr char kMagic[8] = {'M', 'V', 'A', 'C', 'C', '1', '\r', '\n'};

// Kinds of frame.
enum Frame : std::uint8_t {
    Format = 'F',    // the file's format ("Jet 4") and its code page: text
    Table = 'T',     // a table's name: UTF-8
    Column = 'C',    // type (1 byte), width (4 bytes), precision (1), scale (1), then the name (UTF-8)
    Row = 'R',       // the row's values, in the columns' order: each a tag (1 byte), a length (4) and bytes
    TableEnd = 'X',  // the table's row count (8 bytes)
    Error = 'E',     // what stopped the reader: text
    End = 'Q',       // nothing: the file was read whole
};

// Kinds of value in a row.
enum Tag : std::uint8_t {
    Null = 'N',     // no bytes
    Text = 'S',     // UTF-8
    Whole = 'I',    // a signed 64-bit number
    Double = 'D',   // the double's 8 bytes
    Money = 'M',    // a signed 64-bit count of ten-thousandths
    Decimal = 'E',  // the fixed decimal's digits as written: "-12.3400"
    Date = 'A',     // the stored day number: a double counted from 1899-12-30
    Binary = 'B',   // bytes
    Boolean = 'O',  // one byte, 0 or 1
};

// The Access column types, as the file stores them.
enum ColumnType : std::uint8_t {
    Bool = 0x01,
    Byte = 0x02,
    Int = 0x03,
    LongInt = 0x04,
    Currency = 0x05,
    Single = 0x06,
    Real = 0x07,
    DateTime = 0x08,
    Bytes = 0x09,
    Chars = 0x0a,
    Ole = 0x0b,
    Memo = 0x0c,
    ReplicationId = 0x0f,
    Numeric = 0x10,
    Complex = 0x12,
};

// The most a frame may hold: a row of values whose memo or OLE values are this long in all is
// refused rather than held.
inline constexpr std::uint32_t kMostFrameBytes = 64u << 20;

// How the reader ends when it cannot go on for want of memory: the limit on it was reached.
inline constexpr int kExitMemory = 4;
// How it ends when it cannot be held to what a reading needs (the kernel refused the filter).
inline constexpr int kExitUnconfined = 126;

}  // namespace access_frames
