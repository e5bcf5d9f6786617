#pragma once
// ORESPTA: writes the decision on the novelty in the calling thread's NAX buffer, from the
// hand-over globals GLO:TIPORSP (decision code) and GLO:FCHRSP (decision date):
//
//   GLO:TIPORSP    GLO:FCHRSP    NAX:ESTADO_APROB  NAX:F_APROBACION
//   "1"            after day 0   "1"               GLO:FCHRSP         "Aprobar"
//   "1"            0 or less     blank             0                  "Desaprobar"
//   anything else  after day 0   "2"               0                  "Negar"
//   anything else  0 or less     blank             0                  "Deshacer"
//
// Only the two decision fields are written, to the stored row of the buffer's novelty number; the
// control number and generation date stay as they are (a decision on a generated novelty leaves it
// generated). A buffer that holds no novelty writes nothing. The outcome of the write is not
// reported; a failed write leaves the database's reason in db::last_error().
//
//   glo.TIPORSP = "1"; glo.FCHRSP = core::date_mdy(3, 20, 2026);
//   ORESPTA();                       // the novelty of the NAX buffer is approved on 20.03.2026
void ORESPTA();
