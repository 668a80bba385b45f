#include "PackedBmp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BmpFile.h"
#include "Inflate.h"
#include "SysUtils.h"

namespace {

constexpr std::size_t kFixedHeader = kPackedBmpFixedHeader;
constexpr int kFilterCount = 5;

[[noreturn]] void Bad(const std::string& what) { throw EReadError("Bad packed picture: " + what); }

// PNG's Paeth predictor: of the byte to the left (a), the one above (b) and the one above that
// (c), the one nearest to a + b - c, preferring a, then b. Written without jumps.
[[gnu::always_inline]] inline int PaethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const int bc = pb <= pc ? b : c;
  return pa <= pb && pa <= pc ? a : bc;
}

// Undoes a row's filter for its bytes [from, to), as they arrive: `in` holds their filtered
// values (in[0] for row[from]), the row's bytes before `from` are finished, and `prior` is the row
// before, finished (or null for the first row). Unpacking a 600 x 450 picture runs this over
// 810,000 bytes at every start, so the edges (the first pixel of a row, the first row) have loops
// of their own and up adds a machine word at a time.
void UnfilterPart(std::uint8_t filter, const std::uint8_t* in, std::uint8_t* row, const std::uint8_t* prior,
                  std::size_t from, std::size_t to, std::size_t d) {
  // No row above: up adds nothing, Paeth is sub, average halves the left byte alone.
  if (!prior && (filter == 2 || filter == 4)) filter = filter == 2 ? 0 : 1;
  // [from, head) are bytes of the first pixel: no left neighbour.
  const std::size_t head = std::min(std::max(from, d), to);
  std::size_t i = from;
  switch (filter) {
    case 0:
      std::memcpy(row + from, in, to - from);
      return;
    case 1:
      for (; i < head; ++i) row[i] = in[i - from];
      if (d == 3 && i < to) {
        // A 24-bit row (a third of the background's rows are sub): the pixel to the left stays in
        // registers, so that each byte waits on an add, not on the store of the byte before it.
        std::uint8_t left0 = row[i - 3], left1 = row[i - 2], left2 = row[i - 1];
        for (; i + 3 <= to; i += 3) {
          row[i] = left0 = static_cast<std::uint8_t>(left0 + in[i - from]);
          row[i + 1] = left1 = static_cast<std::uint8_t>(left1 + in[i + 1 - from]);
          row[i + 2] = left2 = static_cast<std::uint8_t>(left2 + in[i + 2 - from]);
        }
      }
      for (; i < to; ++i) row[i] = static_cast<std::uint8_t>(in[i - from] + row[i - d]);
      return;
    case 2: {
      // Each byte of a word added on its own: the low seven bits of each add without reaching
      // the next byte, and the top bit of each is the sum's without its carry.
      using TWord = std::size_t;
      constexpr TWord kLow7 = ~TWord{0} / 255 * 0x7F, kTop = ~TWord{0} / 255 * 0x80;
      for (; i + sizeof(TWord) <= to; i += sizeof(TWord)) {
        TWord a, b;
        std::memcpy(&a, in + (i - from), sizeof a);
        std::memcpy(&b, prior + i, sizeof b);
        const TWord sum = ((a & kLow7) + (b & kLow7)) ^ ((a ^ b) & kTop);
        std::memcpy(row + i, &sum, sizeof sum);
      }
      for (; i < to; ++i) row[i] = static_cast<std::uint8_t>(in[i - from] + prior[i]);
      return;
    }
    case 3:
      for (; i < head; ++i) row[i] = static_cast<std::uint8_t>(in[i - from] + (prior ? prior[i] >> 1 : 0));
      for (; i < to; ++i)
        row[i] = static_cast<std::uint8_t>(in[i - from] + ((row[i - d] + (prior ? prior[i] : 0)) >> 1));
      return;
    case 4:
      // With no left neighbour Paeth predicts the byte above.
      for (; i < head; ++i) row[i] = static_cast<std::uint8_t>(in[i - from] + prior[i]);
      for (; i < to; ++i) row[i] = static_cast<std::uint8_t>(in[i - from] + PaethPredictor(row[i - d], prior[i], prior[i - d]));
      return;
  }
}

}  // namespace

std::size_t FilterDistance(const TBmpInfo& info) {
  return static_cast<std::size_t>(info.BitCount >= 8 ? info.BitCount / 8 : 1);
}

TPackedRows PackedRowsOf(const std::uint8_t* bmp, std::size_t size) {
  const TBmpInfo info = ParseBmp(bmp, size);
  return {info.BitsOffset, info.Stride, static_cast<std::size_t>(info.Height), FilterDistance(info)};
}

bool IsPackedBmp(const std::uint8_t* data, std::size_t size) {
  return size >= kFixedHeader && std::memcmp(data, kPackedBmpMagic, 4) == 0;
}

std::size_t PackedBmpSize(const std::uint8_t* data, std::size_t size) {
  if (!IsPackedBmp(data, size)) Bad("no PBM2 signature");
  const std::size_t bmpSize = Le32(data + 4);
  if (bmpSize > kMaxUnpackedBmp)
    Bad("unpacks to " + std::to_string(bmpSize) + " bytes, more than the " + std::to_string(kMaxUnpackedBmp) +
        " allowed");
  return bmpSize;
}

TPackedPicture ReadPackedPicture(const std::uint8_t* data, std::size_t size) {
  const std::size_t bmpSize = PackedBmpSize(data, size);
  const std::size_t fixed = kFixedHeader;
  const std::size_t headerSize = Le32(data + 8);
  if (headerSize > bmpSize || headerSize > size - fixed)
    Bad("header of " + std::to_string(headerSize) + " bytes does not fit");
  TPackedPicture picture;
  picture.Head = data + fixed;
  // The headers are checked as any BMP's are before a byte is inflated: with the size, they fix
  // how many rows of how many bytes follow.
  picture.Info = ParseBmpHeaders(picture.Head, headerSize, bmpSize);
  if (picture.Info.BitsOffset != headerSize || picture.FileSize() != bmpSize) Bad("the rows do not end the picture");
  picture.Stream = picture.Head + headerSize;
  picture.StreamSize = size - fixed - headerSize;
  picture.Distance = FilterDistance(picture.Info);
  return picture;
}

TPackedPicture ReadStoredPicture(const std::uint8_t* data, std::size_t size) {
  if (IsPackedBmp(data, size)) return ReadPackedPicture(data, size);
  TPackedPicture picture;
  picture.Info = ParseBmp(data, size);
  picture.Head = data;
  picture.Rows = data + picture.Info.BitsOffset;
  picture.Distance = FilterDistance(picture.Info);
  return picture;
}

TPaletteForm ReadPaletteForm(const TPackedPicture& picture, const std::uint8_t* data, std::size_t size) {
  if (size < kPaletteFormFixedHeader || std::memcmp(data, kPaletteFormMagic, 4) != 0)
    Bad("no PFM1 signature on the palette form");
  if (picture.Info.BitCount != 24)
    Bad("a palette form for a picture of " + std::to_string(picture.Info.BitCount) + " bits a pixel");
  const std::size_t width = Le32(data + 4), height = Le32(data + 8);
  if (width != static_cast<std::size_t>(picture.Info.Width) || height != static_cast<std::size_t>(picture.Info.Height))
    Bad("a palette form of " + std::to_string(width) + " x " + std::to_string(height) + " for a picture of " +
        std::to_string(picture.Info.Width) + " x " + std::to_string(picture.Info.Height));
  TPaletteForm form;
  form.Rows = picture;
  form.Rows.Info.BitCount = 8;
  form.Rows.Info.Stride = (width + 3) & ~std::size_t{3};
  form.Rows.Stream = data + kPaletteFormFixedHeader;
  form.Rows.StreamSize = size - kPaletteFormFixedHeader;
  form.Rows.Rows = nullptr;
  form.Rows.Distance = 1;
  form.PaletteCheck = Le32(data + 12);
  return form;
}

namespace {

// The rows' receiver while the stream inflates: first the filter bytes (one a row) into `filters`,
// checked as soon as they are all there, then each row r into rowOut(r) (Stride bytes), its filter
// undone as its bytes arrive against rowOut(r - 1), calling rowDone(r) as soon as the row is
// complete. Throws EReadError for bytes beyond the rows.
template <class TRowOut, class TRowDone>
struct TStreamReceiver {
  std::size_t Count, Stride, Distance;
  std::uint8_t* Filters;
  TRowOut& RowOut;
  TRowDone& RowDone;
  std::size_t Received = 0;

  static void Receive(void* context, const std::uint8_t* bytes, std::size_t n) {
    auto* self = static_cast<TStreamReceiver*>(context);
    const std::size_t count = self->Count, stride = self->Stride;
    while (n) {
      std::size_t& at = self->Received;
      if (at < count) {
        const std::size_t k = std::min(n, count - at);
        std::memcpy(self->Filters + at, bytes, k);
        at += k, bytes += k, n -= k;
        if (at == count)
          for (std::size_t r = 0; r < count; ++r)
            if (self->Filters[r] >= kFilterCount)
              Bad("unknown filter " + std::to_string(self->Filters[r]) + " on row " + std::to_string(r));
        continue;
      }
      const std::size_t r = (at - count) / stride, offset = (at - count) % stride;
      if (r >= count) Bad("more data than the picture holds");
      const std::size_t k = std::min(n, stride - offset);
      UnfilterPart(self->Filters[r], bytes, self->RowOut(r), r ? self->RowOut(r - 1) : nullptr, offset, offset + k,
                   self->Distance);
      at += k, bytes += k, n -= k;
      if (offset + k == stride) self->RowDone(r);
    }
  }
};

// Inflates the whole stream into the receiver above. Throws EReadError naming the fault; checks
// that the stream holds exactly the filter bytes and the rows. Rows before a fault have been
// handed over by then.
template <class TRowOut, class TRowDone>
void InflateStream(const TPackedPicture& picture, std::uint8_t* filters, TRowOut rowOut, TRowDone rowDone) {
  const std::size_t count = static_cast<std::size_t>(picture.Info.Height), stride = picture.Info.Stride;
  TStreamReceiver<TRowOut, TRowDone> receiver{count, stride, picture.Distance, filters, rowOut, rowDone};
  const TInflateOutcome outcome =
      InflateZlib(picture.Stream, picture.StreamSize, TStreamReceiver<TRowOut, TRowDone>::Receive, &receiver);
  if (outcome.Result == TInflateResult::CutShort) Bad("data cut short");
  if (outcome.Result == TInflateResult::Damaged) Bad("damaged compressed data");
  const std::size_t missing = count + count * stride - receiver.Received;
  if (missing != 0) Bad("data cut short: " + std::to_string(missing) + " bytes missing");
  if (outcome.LeftIn != 0) Bad(std::to_string(outcome.LeftIn) + " bytes after the compressed data");
}

}  // namespace

void InflatePackedRows(const TPackedPicture& picture, std::uint8_t* rows) {
  if (picture.Rows) {
    std::memcpy(rows, picture.Rows, picture.RowsSize());
    return;
  }
  const std::size_t count = static_cast<std::size_t>(picture.Info.Height), stride = picture.Info.Stride;
  // The stream holds one filter byte a row (at most kMaxBmpSide of them), then the rows. The rows
  // go straight into their place, their filters undone on the way against the row before (already
  // finished); only the filter bytes need a buffer of their own.
  std::vector<std::uint8_t> filters(count);
  InflateStream(
      picture, filters.data(), [rows, stride](std::size_t r) { return rows + r * stride; }, [](std::size_t) {});
}

void StreamPackedRows(const TPackedPicture& picture, TPackedRowSink sink, void* context) {
  const std::size_t count = static_cast<std::size_t>(picture.Info.Height), stride = picture.Info.Stride;
  if (picture.Rows) {
    for (std::size_t r = 0; r < count; ++r) sink(context, r, picture.Rows + r * stride);
    return;
  }
  // Two rows: the one being inflated and the one before it, which its filter is undone against.
  std::vector<std::uint8_t> rows(2 * stride), filters(count);
  auto slot = [&rows, stride](std::size_t r) { return rows.data() + (r & 1) * stride; };
  InflateStream(picture, filters.data(), slot, [&](std::size_t r) { sink(context, r, slot(r)); });
}

void UnpackBmp(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  const TPackedPicture picture = ReadPackedPicture(data, size);
  out.assign(picture.Head, picture.Head + picture.Info.BitsOffset);
  out.resize(picture.FileSize());
  try {
    InflatePackedRows(picture, out.data() + picture.Info.BitsOffset);
  } catch (const EReadError&) {
    out.clear();
    throw;
  }
}
