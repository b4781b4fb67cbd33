// The practice's long-term-care settings the room reads when it opens, and again when
// the firm settings are written (a practice care cost typed further down the room): its
// rate cards, its own care-cost rows and its care-inflation default.
import { useEffect, useState } from 'react';
import type { FirmCostOfCareRow, LtcRateCard } from '../../core/generated/refdata';
import { firmCareCosts, firmRateCards } from '../../core/refdata';
import { useCore } from '../../state/core';
import {
  careInflationOf,
  FIRM_DEFAULTS_CHANGED_EVENT,
  readFirmDefaults,
  readFirmSettings,
  readWorkspaceFolder,
} from '../../storage/firmDefaults';
import { logRecovered } from '../../app/diagnostics';

export interface FirmCare {
  loaded: boolean;
  rateCards: LtcRateCard[];
  costRows: FirmCostOfCareRow[];
  careInflation: number;
}

export function useFirmCare(): FirmCare {
  const core = useCore();
  const [firm, setFirm] = useState<FirmCare>({ loaded: false, rateCards: [], costRows: [], careInflation: 0.05 });
  const [generation, setGeneration] = useState(0);
  useEffect(() => {
    const reread = () => setGeneration((g) => g + 1);
    window.addEventListener(FIRM_DEFAULTS_CHANGED_EVENT, reread);
    return () => window.removeEventListener(FIRM_DEFAULTS_CHANGED_EVENT, reread);
  }, []);
  useEffect(() => {
    let live = true;
    void readFirmSettings(readWorkspaceFolder())
      .then((settings) => {
        if (!live) return;
        setFirm({
          loaded: true,
          rateCards: firmRateCards(core, settings?.ltcRateCards ?? []).value as LtcRateCard[],
          costRows: firmCareCosts(core, settings?.ltcCostOfCare ?? []).value as FirmCostOfCareRow[],
          careInflation: careInflationOf(readFirmDefaults(core, settings)),
        });
      })
      .catch((e: unknown) => {
        logRecovered('useFirmCare.read', e);
        if (live) setFirm((f) => ({ ...f, loaded: true }));
      });
    return () => {
      live = false;
    };
  }, [core, generation]);
  return firm;
}
