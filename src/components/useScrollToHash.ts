import { useEffect } from 'react';
import { useLocation } from 'react-router';

/** After a navigation with a hash, scrolls its element into the middle of the view and flashes it. */
export function useScrollToHash(): void {
  const { hash, key } = useLocation();
  useEffect(() => {
    if (!hash) return;
    let id = hash.slice(1);
    try {
      id = decodeURIComponent(id);
    } catch {
      // An undecodable hash is looked up as it stands.
    }
    let tries = 0;
    let frame = 0;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const look = () => {
      const el = document.getElementById(id);
      if (el) {
        el.scrollIntoView({ behavior: 'smooth', block: 'center' });
        el.classList.add('pa-flash');
        timer = setTimeout(() => el.classList.remove('pa-flash'), 1600);
        return;
      }
      if (++tries < 61) frame = requestAnimationFrame(look);
    };
    frame = requestAnimationFrame(look);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [hash, key]);
}
