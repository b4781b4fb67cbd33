import { createRoot } from 'react-dom/client';
import './styles.css';
import { App } from './app/App';
import { windowIdentity } from './app/windowLabel';

const identity = windowIdentity(window.location.search);
createRoot(document.getElementById('root')!).render(<App identity={identity} />);
