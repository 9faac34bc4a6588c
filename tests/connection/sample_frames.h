#pragma once

#include <QByteArray>

#include <string>
#include <typeinfo>
#include <vector>

// One valid frame of every code the connection handles.
struct SampleFrame {
    const char *name;
    QByteArray frame;
    // The event the frame is emitted under.
    int key;
    // The record the event carries; null for an event with none.
    const std::type_info *recordType;
    // The shortest prefix of `frame` that still gives the event: any shorter
    // cut lacks a field the decoder must read.
    int shortestValid;
};

const std::vector<SampleFrame> &sampleFrames();
// The sample of that name; throws when there is none.
const SampleFrame &sampleFrame(const std::string &name);

// `n` bytes counting up from `first` (wrapping at 256).
QByteArray countingBytes(int n, int first = 0);
