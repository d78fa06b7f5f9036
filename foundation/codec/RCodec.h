#pragma once
// Stored values of passwords: a byte-chain scramble and a text codec that writes three bytes
// as four symbols of a fixed 128-symbol alphabet. Stored values must stay readable in every
// later version, so the alphabet and the codec's own random sequence never change.
// Texts are Windows-1251: each character stands for one byte.
#include "RTypes.h"

// CRC-16/EN-13757 over bytes 0..lastIndex; 0xFFFF for no bytes.
quint16 Crc16(const TByteValues& bytes, int lastIndex);

// The 128 symbols, index k standing for the 7-bit value k.
const QByteArray& Text128Alphabet();

QByteArray EncodeBytes128(const QByteArray& bytes);
QByteArray DecodeBytes128(const QByteArray& symbols);
QString EncodeText128(const QString& text);
QString DecodeText128(const QString& text);

// One random byte in front (from the program-wide random source), then the chained bytes.
QByteArray ScrambleBytes(const QByteArray& bytes);
QByteArray UnscrambleBytes(const QByteArray& bytes);
QString ScrambleText(const QString& text);
QString UnscrambleText(const QString& text);
